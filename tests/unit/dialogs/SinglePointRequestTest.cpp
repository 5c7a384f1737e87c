/*
 * Checks how one parameter is described to the user and how a single read or write of it is
 * carried out and reported. Both work from the same small table of declarations.
 * ExecuteSingleRequest looks the name up, checks a value to be written, hands a parameter to the
 * exchange function and turns the outcome into lines of text. The function passed in here comes
 * from Exchange, which notes what it was given and replies from a script, so no device is needed.
 * A recording user interface shows whether a message box was raised.
 */
#include "app/dialogs/SinglePointRequest.h"

#include "fakes/RecordingUserInterface.h"

#include "model/DescRecords.h"
#include "model/Parameter.h"

#include <gtest/gtest.h>

using Dialogs::DescribeParameter;
using Dialogs::ExecuteSingleRequest;

namespace {

DescParameter Declared(const std::string& name, const std::string& type, const std::string& comment, int count = 1) {
    DescParameter d;
    d.m_name = name;
    d.m_type = type;
    d.m_comment = comment;
    d.m_registerCount = static_cast<std::uint8_t>(count);
    return d;
}

// Two names differ only in the case of the x, so that lookups must settle on the first. The rest
// cover one kind of type each: enumerations, one with a hidden item and one with a single item,
// numbers with and without decimals, a command, and a name marked with an exclamation mark.
const std::vector<DescParameter> kDeclared = {
    Declared("0x0005", "1200:2400:9600_бит/с", "Скорость_обмена"),
    Declared("0x0014", "Влажность:<hide>Служебная:Температура", "Величина"),
    Declared("!0x0008", "stored_dot:2", "Версия"),
    Declared("0x0016", "float:2", "Нижняя_граница", 2),
    Declared("0x0030", "sint", "Поправка"),
    Declared("0x0031", "void", "Команда"),
    Declared("0x0032", "float:0", "Без_знаков", 2),
    Declared("0x0033", "Да", "Одно_значение"),
    Declared("0x0034", "int", "Целое"),
    Declared("0X0005", "int", "Второе объявление"),
};

}  // namespace

TEST(SinglePointDescription, TheFirstWordOfTheTypeDecides) {
    struct Case {
        std::string name;
        std::string registerText;
        std::string description;
        std::vector<std::string> values;
    };
    // A type that begins with a known word, such as float:2, offers no values; any other is split
    // at its colons into choices. Hidden items are left out, and underscores become spaces in the
    // choices and the comment but stay in the type shown in brackets. The register text drops
    // leading zeros, 0x0014 giving 0x14, and falls back to 0x0 for a name that does not start as a
    // number.
    const Case cases[] = {
        {"0x0005", "0x5", "Скорость обмена (1200:2400:9600_бит/с)", {"1200", "2400", "9600 бит/с"}},
        {"0X0005", "0x5", "Скорость обмена (1200:2400:9600_бит/с)", {"1200", "2400", "9600 бит/с"}},  // the first one
        {"0x0014", "0x14", "Величина (Влажность:<hide>Служебная:Температура)", {"Влажность", "Температура"}},
        {"!0x0008", "0x0", "Версия (stored_dot:2)", {}},
        {"0x0016", "0x16", "Нижняя граница (float:2)", {}},
        {"0x0030", "0x30", "Поправка (sint)", {}},
        {"0x0031", "0x31", "Команда (void)", {}},
        {"0x0033", "0x33", "Одно значение (Да)", {"Да"}},
        {"0x0099", "0x99", "<неизвестный параметр> (<тип неопределен>)", {}},
        {"0x00", "0x0", "<неизвестный параметр> (<тип неопределен>)", {}},
        {"", "0x0", "<неизвестный параметр> (<тип неопределен>)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An undeclared or empty name still gives a description, with placeholders for the comment
        // and type, so callers get no failure to handle.
        const auto d = DescribeParameter(kDeclared, c.name);
        EXPECT_EQ(d.registerText, c.registerText);
        EXPECT_EQ(d.description, c.description);
        EXPECT_EQ(d.values, c.values);
    }
}

namespace {

// What the device link answers: the result, the value text and the error text after the exchange.
struct Answer {
    int result;
    std::string value;
    std::string errorText;
};

// What the exchange was handed.
struct Exchange {
    // By default the exchange succeeds and returns no value of its own.
    Answer answer{0, "", ""};

    std::string name, type, value;
    // Values no request would pass, so a test can tell that the exchange was not called.
    int decimals = -1, count = -1;
    bool wrote = false;
    int calls = 0;

    // The returned function holds a pointer to this object, which must outlive it and stay where
    // it is.
    Dialogs::ParameterExchange Fn() {
        return [this](Parameter& p, bool write) {
            ++calls;
            name = p.m_name;
            type = p.m_type;
            value = p.m_value;
            decimals = p.m_decimals;
            count = p.m_registerCount;
            wrote = write;
            // An empty scripted value leaves the parameter as it came. A write thus reads back
            // what was sent: 2400 goes out and the report says 2400 came back.
            if (!answer.value.empty()) p.m_value = answer.value;
            // Set on success as well: a zero result with an error text is a case of its own.
            p.m_errorText = answer.errorText;
            return answer.result;
        };
    }
};

}  // namespace

TEST(SinglePointRequest, ReadsAndWritesByTheDeclaredName) {
    struct Case {
        const char* what;
        std::string name;
        bool write;
        std::string valueText;
        Answer answer;
        std::string type;
        int decimals;
        std::vector<std::string> lines;
    };
    // The declared type is split for the exchange: float:2 becomes float with 2 decimals, whereas
    // an enumeration is passed whole with 0. A nonzero result, 2 or -1 alike, reports just the
    // error text under the heading. A zero result with an error text is still reported as an
    // error.
    const Case cases[] = {
        {"a read with decimals", "0x0016", false, "", {0, "12.50", ""}, "float", 2,
         {"0x0016 (Нижняя граница)", "Нет ошибок; строковая нотация ответа:", "12.50"}},
        {"a typed value without decimals", "0x0032", false, "", {0, "3", ""}, "float", 0,
         {"0x0032 (Без знаков)", "Нет ошибок; строковая нотация ответа:", "3"}},
        {"a write of an enumeration item", "0x0005", true, "2400", {0, "", ""}, "1200:2400:9600_бит/с", 0,
         {"0x0005 (Скорость обмена)", "Нет ошибок; записано. Обратно вернулось='2400'"}},
        {"a read-only name as declared", "!0x0008", false, "", {0, "2.05", ""}, "stored_dot", 2,
         {"!0x0008 (Версия)", "Нет ошибок; строковая нотация ответа:", "2.05"}},
        {"a failed exchange", "0x0030", false, "", {2, "", "Таймаут при передаче данных (нет связи)"}, "sint", 0,
         {"0x0030 (Поправка)", "Таймаут при передаче данных (нет связи)"}},
        {"a closed port", "0x0030", true, "5", {-1, "", "Ошибка открытия порта"}, "sint", 0,
         {"0x0030 (Поправка)", "Ошибка открытия порта"}},
        {"success with an error text", "0x0031", true, "", {0, "", "Знач-е в приборе: '1'"}, "void", 0,
         {"0x0031 (Команда)", "Имеет место ошибка:", "Знач-е в приборе: '1'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, as is the exchange, so the boxes and the call count belong to
        // that case alone.
        ScopedUserInterface scoped;
        Exchange exchange;
        exchange.answer = c.answer;
        const auto lines = ExecuteSingleRequest(kDeclared, c.name, c.write, c.valueText, exchange.Fn());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(exchange.calls, 1);
        // The name goes out exactly as declared, including the exclamation mark of !0x0008.
        EXPECT_EQ(exchange.name, c.name);
        EXPECT_EQ(exchange.type, c.type);
        EXPECT_EQ(exchange.decimals, c.decimals);
        EXPECT_EQ(exchange.wrote, c.write);
        if (c.write) {
            EXPECT_EQ(exchange.value, c.valueText);
        }
        // Failures of the exchange are told in the returned lines, not in a box.
        EXPECT_TRUE(scoped.ui.boxes.empty());
    }
}

// A typed value goes through the parameter's own check: the comma of a Russian keyboard is the decimal
// point, and a text the type cannot hold is not sent at all (it would go out as a cut-off number).
TEST(SinglePointRequest, ATypedValueIsCheckedBeforeItIsSent) {
    struct Case {
        const char* what;
        std::string name;
        std::string typed;
        const char* sent;  // null: nothing sent
        std::vector<std::string> lines;
    };
    // For a number with decimals, 95,5 is sent as 95.500, and the same text is reported back. The
    // same comma in a value for the int parameter is refused, since 2,5 is no whole number.
    const Case cases[] = {
        {"a decimal comma", "0x0016", "95,5", "95.500",
         {"0x0016 (Нижняя граница)", "Нет ошибок; записано. Обратно вернулось='95.500'"}},
        {"no number", "0x0016", "девяносто", nullptr,
         {"0x0016 (Нижняя граница)",
          "Параметру '0x0016' не может быть присвоено значение 'девяносто'; в прибор ничего не отправлено."}},
        {"a fraction for a whole number", "0x0034", "2,5", nullptr,
         {"0x0034 (Целое)", "Параметру '0x0034' не может быть присвоено значение '2,5'; в прибор ничего не отправлено."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUserInterface scoped;
        Exchange exchange;
        // The exchange keeps its default answer, so the value reported back is the one that was
        // sent.
        EXPECT_EQ(ExecuteSingleRequest(kDeclared, c.name, true, c.typed, exchange.Fn()), c.lines);
        EXPECT_EQ(exchange.calls, c.sent ? 1 : 0);
        // The check is needed because sent may be null, which must not be compared with a string.
        if (c.sent) {
            EXPECT_EQ(exchange.value, c.sent);
        }
        EXPECT_TRUE(scoped.ui.boxes.empty());
    }
}

// Unlike a refused value, an unknown name gives no lines at all: the user is told by a message
// box, and the exchange is not called.
TEST(SinglePointRequest, ANameTheDescriptionDoesNotDeclareIsNotSent) {
    ScopedUserInterface scoped;
    Exchange exchange;
    EXPECT_TRUE(ExecuteSingleRequest(kDeclared, "0x0099", false, "", exchange.Fn()).empty());
    EXPECT_EQ(exchange.calls, 0);
    // Fatal, because the next lines read the first box.
    ASSERT_EQ(scoped.ui.boxes.size(), 1u);
    EXPECT_EQ(scoped.ui.boxes[0].text, "Параметер '0x0099' не описан!");
    // The mask keeps the icon part of the style; the low four bits hold the choice of buttons.
    EXPECT_EQ(scoped.ui.boxes[0].style & 0xF0, Mb::IconStop);
}
