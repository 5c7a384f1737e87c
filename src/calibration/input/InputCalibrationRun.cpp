/*
 * Walks one calibration through its steps: Continue runs the handler for m_step, and a handler
 * that keeps the dialog open sets the step for the next press. Handlers send commands through
 * Exchange, which leaves the answer's process flag, status and texts in members that the handler
 * reads right afterwards, so a later command can overwrite them. The normal path is Start, Test,
 * Store, Finish; a valve-position run goes back from Store to Start once, and Refused diverts to
 * Failed. What the dialog shows is collected in m_screen and reaches the view only with Show.
 */
#include "InputCalibrationRun.h"

#include "InputCalibrationTables.h"
#include "model/AppContext.h"
#include "model/Text.h"

#include <bit>
#include <iterator>

namespace InputCalibration {

namespace {

using namespace std::chrono_literals;

constexpr const char* kCaption = "Продолжение юстировки";
constexpr const char* kStoreCaption = "Завершение юстировки";
constexpr const char* kWelcome = "Добро пожаловать в утилиту юстировки!";

constexpr const char* kColdJunctionIntro =
    "Для проведения юстировки характеристик датчиков температуры свободных концов термопар подключите к контактам "
    "\"Вход 1\" и \"Вход 5\" две термопары выбранного типа. Рабочие спаи термопар опустите в сосуд с льдо-водяной "
    "смесью (температура 0,0oС). После установления термостатического режима (примерно 30 мин.) подтвердите "
    "готовность к выполнению операции нажав на кнопку «Продолжить»";
constexpr const char* kComplexIntro =
    "Для подготовки прибора к комплексной юстировке подключите к контактам «Вход 1» и «Вход 2» калибратор. Нажмите "
    "на кнопку «Продолжить»";
constexpr const char* kValveClosedIntro =
    "Установите запорно-регулирующий клапан (задвижку) в положение ЗАКРЫТО и подтвердите готовность к проведению "
    "юстировки датчика в этом состоянии нажав на кнопку «Продолжить»";

// Step 0.
constexpr const char* kRunningType = "Проводится юстировка Тип %1i ";
constexpr const char* kRunningValveClosed = "Проводится юстировка датчика положения в закрытом положении";
constexpr const char* kRunningValveOpen = "Проводится юстировка датчика положения в открытом положении";
constexpr const char* kStarting = "Старт процесса юстировки (CLB.I)";
constexpr const char* kStartContext = "(Запуск процессa юстировки)";
constexpr const char* kPolling = "Старт процесса юстировки (CLB.S)";
constexpr const char* kPollTimeout = "CLB.S: ошибка: таймаут";
// Takes the process flag and poll + 1. One period passes before the loop and one before each poll,
// so after poll 3 the line says 4, which is the seconds of pauses so far.
constexpr const char* kPollNote = "CLB.S: Флаг процесса=0x%02X. Ждем %i секунд...";
constexpr const char* kFound =
    "Юстировочные коэффициенты найдены и сохранены в приборе. Сейчас программа считает найденные коэффициенты из "
    "прибора и осуществит их проверку.\nНажмите на кнопку «Продолжить»";
constexpr const char* kMeasured = "Измерения завершены...";
constexpr const char* kSearchFailed = "Процесс поиска измерения юстировки завершен неудачно: ";
constexpr const char* kError = "Ошибка";

// Step 1.
constexpr const char* kReceiving = "Прием измеренных коэф-тов с прибора...";
constexpr const char* kTestContext = "(поиск ошибочных коэффициентов)";
constexpr const char* kFaultyContext = "(определение ошибочного знач-я)";
constexpr const char* kFaultyValue = "Значение ошибочного коэффициента: ";
constexpr const char* kPressContinueAfter = "\n\nНажмите на кнопку «Продолжить»";
constexpr const char* kNotAsRequired = "Коэффициент юстировки не соответствует заданным требованиям. ";
constexpr const char* kColdJunctionCauses =
    "Возможные причны:\n  1) Подключенная термопара не соответствует заданному типу датчика;\n  2) Температура "
    "воздуха окружающего модуль (прибор) не соответствует условиям юстировки (15..30C)\n";
constexpr const char* kCheckTheSignal =
    "Проверьте величину сигнала на контактах.Вход 1, а также правильность подключения источника сигналов. После "
    "устранения замечаний юстировку повторите.";
constexpr const char* kUndetermined = "Номер и значение ошибочного коэф-та неопределены.";
constexpr const char* kValue = "Значение коэффициента: ";
constexpr const char* kFirstValue = "Значение первого коэффициента: ";
constexpr const char* kSecondValue = "Значение второго коэффициента: ";
constexpr const char* kComplexValues[] = {
    "Значение первого коэффициента:\n  K1=",
    "\nЗначение второго коэффициента:\n  K2=",
    "\nЗначение третьего коэффициента:\n  K3=",
    "\nЗначение четвертого коэффициента:\n  K4=",
};
constexpr const char* kSucceeded = "Юстировка прошла успешно";
constexpr const char* kPressContinue = "Нажмите на кнопку «Продолжить»";
constexpr const char* kPressContinueNext = "\nНажмите на кнопку «Продолжить»";
constexpr const char* kCheckCoefficients = "Проверте коэффициент(ы)...";
// Indexed by calibration type, so entry 0 only keeps type 1 at index 1. kFinalTexts is laid out
// the same way, and a new type needs an entry in both.
constexpr const char* kReadContexts[] = {
    "",
    "(Тип №1. Определение значения коэф-та)",
    "(Тип №2. Определение значения коэф-та)",
    "(Тип №3. Определение значения коэф-та)",
    "Тип №4. Определение значения коэф-та",
};
constexpr const char* kWrongSize = "Размер квитанции на команду CLB.G не равер ни 2 ни 5!";
// A coefficient without a value: its bytes are not a number the module found.
constexpr const char* kNoValue = "нет значения";

// Step 2.
constexpr const char* kStoreContext = "(запись коэф-та)";
constexpr const char* kStoreFailedCaption = "Ошибка юстировки (WriteCalibration)";
constexpr const char* kValveOpenIntro =
    "Теперь установите запорно-регулирующий клапан (задвижку) в положение ОТКРЫТО и подтвердите готовность к "
    "проведению юстировки датчика в этом состоянии нажав на кнопку «Продолжить»";
constexpr const char* kOtherValvePosition = "Продолжение с другим положении клапана (задвижки)";
constexpr const char* kFinishing = "Завершение юстировки";
constexpr const char* kFinalTexts[] = {
    "",
    "Юстировка НСХ преобразования успешно завершена. ",
    "Юстировка НСХ преобразования успешно завершена. ",
    "Комплексная юстировка НСХ преобразования завершена. ",
    "Аналогичным образом произведите юстировку датчиков положения, подключенных к другим каналам (если такие "
    "имеются). ",
};

// Steps 4 and 5.
constexpr const char* kLeave = "Выйти из юстировки?\n(нет - повторить с новым каналом)";
constexpr const char* kLeaveCaption = "Сообщение";
constexpr const char* kRepeatRun = "Попытка юстировки закончилась неудачно; повторить юстировку?";
constexpr const char* kRepeatRunCaption = "Вопрос о повторе калибкровки";

// The questions after a failure.
constexpr const char* kRepeatCommand =
    "Для повтора предыдущей команды нажмите кнопку Да, или можете выйти из процесса юстировки.";
constexpr const char* kCalibrationError = "Ошибка юстировки";
constexpr const char* kRepeatCalibration = "Для повтора юстировки нажмите кнопку Да";
constexpr const char* kErrorCaption = "Ошибка ";

constexpr const char* kNoStatus = "Квитанция на команду %s короче %zu байт";

// Bit 7 of the process flag, the one the last entry of kFlagTexts describes. PollState waits for
// this bit and ignores the others.
constexpr std::uint8_t kMeasurementsEnded = 0x80;
// With one more period ahead of the first poll, 12 polls mean 13 seconds of pauses before the run
// gives up, plus whatever the exchanges themselves take.
constexpr int kPolls = 12;
constexpr auto kPollPeriod = 1000ms;
constexpr auto kBeforeTest = 500ms;
// The module takes longer to answer while it writes its EEPROM.
constexpr std::uint32_t kStoreReadTimeoutMs = 300;
// The store is sent again by itself until this many refusals in a row.
constexpr int kRefusalsBeforeAsking = 4;

// The codes have gaps (after 15 comes 32, and 35 is absent), so rows are found by comparing the
// code and not by index.
struct StatusRow {
    int status;
    const char* text;
};
constexpr StatusRow kStatusTexts[] = {
    {0, "Процесс завершен успешно.\n"},
    {1, "Неиспользуемый код ошибки.\n"},
    {2, "Температура холодного спая слишком велика.\n"},
    {3, "Температура холодного спая слишком мала.\n"},
    {4, "Полученные юстировочные коэффициенты велики.\n"},
    {5, "Полученные юстировочные коэффициенты малы.\n"},
    {6, "Короткое замыкание при юстировке.\n"},
    {7, "Обрыв датчика при юстировке.\n"},
    {8, "Отсутствие связи с АЦП.\n"},
    {9, "Неиспользуемый код ошибки юстировки.\n"},
    {10, "Ошибка несоответствия типа юстировки и типа датчика в EEPROM.\n"},
    {11, "Нарушение порядка юстировки термопар.\n"},
    {12, "Ошибочно задан канал для типов юстировки №04 и 05.\n"},
    {13, "Ошибочно задан тип юстировки.\n"},
    {14, "Во время юстировки были перебои с питанием.\n"},
    {15, "Возникла ошибка при записи результатов юстировки в EEPROM.\n"},
    {32, "Не готовы юстировочные коэффициенты.\n"},
    {33, "В результате юстировки вычисляется не более 1 коэффициента.\n"},
    {34, "В результате юстировки вычисляется не более 2 коэффициентов.\n"},
    {36, "В результате юстировки вычисляется не более 4 коэффициентов.\n"},
};
// Also the text for negative statuses: a byte of 0x80 or more becomes negative as std::int8_t and
// matches no row.
constexpr const char* kUnknownStatus = "Неизвестная ошибка кода статуса.\n";

// By the lowest set bit; bits 0 and 1 share one text.
constexpr const char* kFlagTexts[] = {
    "Биты первоначальных измерений.\n",
    "Биты первоначальных измерений.\n",
    "Ошибка на линии DRDY АЦП.\n",
    "Очередь разрушена для нужд юстировки.\n",
    "Флаг необходимости остановки АЦП после каждого измерения.\n",
    "Связь с АЦП 'надежно' потеряна.\n",
    "Флаг успешной записи юстировочных коэффициентов.\n",
    "Флаг завершения юстировочных измерений.\n",
};
// Reached only for a flag of 0, since the eight texts cover the eight bits of the byte.
constexpr const char* kUnknownFlag = "Неизвестное значение флага процесса.\n";

UserInterface& Ui() { return AppContext::Instance().Ui(); }

// Shows the wait cursor for the length of a scope, early returns included. It keeps no nesting
// count, and the scopes in this code do not overlap: Start closes its own before PollState opens
// another.
class WaitCursor {
public:
    WaitCursor() { Ui().SetWaitCursor(true); }
    ~WaitCursor() { Ui().SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The coefficient's value, as the module sends it: big-endian IEEE single precision.
float BigEndianFloat(const std::uint8_t* bytes) {
    // Each byte is widened to 32 unsigned bits before the shift; promoted to a plain int, a first
    // byte of 0x80 or more would be shifted into the sign bit. Example: 3F 80 00 00 gives
    // 0x3F800000, which is 1.0.
    return std::bit_cast<float>(static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                                static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]));
}

}  // namespace

namespace {

// Which request each command is, where its answer keeps the process flag and the status byte, and how
// many bytes it must have for them.
struct CommandRow {
    const char* name;
    bool read;
    // Offsets into the answer's data. CLB.T has them one further on because its byte 0 is the
    // number of the faulty coefficient.
    std::size_t flagAt;
    std::size_t statusAt;
    // Must exceed both offsets, as Exchange checks only this before it indexes the answer. 0 marks
    // a command whose answer has no status, and Exchange then leaves the status members alone.
    std::size_t minimum;
};

// In the order of Run::Command. The coefficient read's answer carries no status.
constexpr CommandRow kCommands[] = {
    {"CLB.I", false, 0, 1, 2}, {"CLB.S", true, 0, 1, 2}, {"CLB.T", true, 1, 2, 3},
    {"CLB.G", true, 0, 0, 0},  {"CLB.P", false, 0, 1, 2}, {"CLB.A", false, 0, 1, 2},
};

}  // namespace

// Sends nothing; the module is first addressed when Continue runs Start. The type has to be 1 to
// 4, because it later indexes the text tables unchecked. The link and the view are held by
// reference and must outlive the run.
Run::Run(KesmarLink& link, RunView& view, int type, std::string instruction, int channel, Wait wait)
    : m_link(link), m_view(view), m_wait(std::move(wait)), m_instruction(std::move(instruction)), m_type(type),
      m_channel(channel) {
    m_screen.caption = kCaption;
    m_screen.statusLine = kWelcome;
    switch (m_type) {
        case ColdJunction: m_screen.mainText = kColdJunctionIntro; break;
        case Complex: m_screen.mainText = kComplexIntro; break;
        case ValvePosition: m_screen.mainText = kValveClosedIntro; break;
        default: m_screen.mainText = m_instruction; break;
    }
}

// Repeats the end command even when Finish, Failed or Cancel has already sent it, and ignores its
// outcome. The IsAlive check comes first because the device link can disappear before the dialog
// does.
Run::~Run() {
    // However the dialog went, the module must not be left in its calibration mode.
    if (m_link.IsAlive()) SendAbort();
}

const char* Run::StatusText(std::int8_t status) {
    for (const StatusRow& row : kStatusTexts)
        if (row.status == status) return row.text;
    return kUnknownStatus;
}

// Scans from bit 0 upwards, so a lower bit hides a higher one: 0x84 gives the text of bit 2, not
// that of bit 7.
const char* Run::FlagText(std::uint8_t flag) {
    for (std::size_t bit = 0; bit < std::size(kFlagTexts); ++bit)
        if (flag & (1u << bit)) return kFlagTexts[bit];
    return kUnknownFlag;
}

// An empty value with wrongSize unset is the two-byte answer, which gets the short text; any other
// unexpected size also names the size problem.
std::string Run::ValueText(const Coefficient& coefficient) {
    if (coefficient.value) return Text::Format("%f", double{*coefficient.value});
    if (coefficient.wrongSize) return std::string(kNoValue) + ": " + kWrongSize;
    return kNoValue;
}

// Step numbers have no 3. A number without a handler changes nothing and leaves the dialog open.
StepResult Run::Continue() {
    switch (m_step) {
        case StartStep: return Start();
        case TestStep: return Test();
        case StoreStep: return Store();
        case FinishStep: return Finish();
        case FailedStep: return Failed();
        default: return {};
    }
}

// Leaves m_step as it is and can be called repeatedly; each call sends the end command again. The
// result is Cancelled whether or not the module answered.
StepResult Run::Cancel() {
    SendAbort();
    return {StepResult::End::Cancelled};
}

// ---- the steps ----

StepResult Run::Start() {
    if (m_type == ValvePosition)
        m_screen.mainText = m_secondPass ? kRunningValveOpen : kRunningValveClosed;
    else
        m_screen.mainText = Text::Format(kRunningType, m_type);
    m_screen.statusLine = kStarting;
    // The button is hidden, and the screen painted, before the blocking work begins, so that no
    // further step is offered while this one runs. It comes back once polling is over.
    m_screen.continueShown = false;
    Show();

    // Types 1 to 3 send just the type byte. A valve-position run puts the channel in front of it,
    // with bit 7 set for the open position: channel 2 sends 02 04 in the first pass and 82 04 in
    // the second.
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(m_type)};
    if (m_type == ValvePosition)
        data = {static_cast<std::uint8_t>((m_secondPass ? 0x80 : 0) + m_channel), static_cast<std::uint8_t>(m_type)};
    std::vector<std::uint8_t> answer;
    {
        WaitCursor cursor;
        // When Retry gives false it has already sent the end command, so only the result is left
        // to return. The same holds for the other uses of Retry.
        if (!Retry([&] { return Exchange(Command::Start, data, answer); }, kStartContext))
            return {StepResult::End::Cancelled};
    }

    m_screen.statusLine = kPolling;
    Show();
    const Polled polled = PollState();
    if (polled == Polled::Stopped) return Cancel();
    const bool measured = polled == Polled::Ended;
    m_screen.continueShown = true;
    // Both conditions are needed: the end bit only says that measuring is over, while the status
    // from that same poll says whether it went well.
    if (measured && m_status == 0) {
        m_screen.mainText = kFound;
        m_screen.statusLine = kMeasured;
    } else {
        // Polling that ran out, or whose polls went unanswered, found nothing: what the start answered
        // says nothing about the measurements. Why the last poll went unanswered is said too.
        std::string why = m_statusText;
        // The error text of the last poll has to be copied into the message before m_errorText is
        // replaced by the time-out text.
        if (!measured) {
            why = std::string(kPollTimeout) + "\n" + (m_errorText.empty() ? "" : m_errorText + "\n");
            m_errorText = kPollTimeout;
        }
        m_screen.mainText = kSearchFailed + why;
        // The button is visible again but disabled, because there are no coefficients to test;
        // cancelling is the way on from here.
        m_screen.continueEnabled = false;
        m_screen.statusLine = kError;
    }
    m_step = TestStep;
    Show();
    return {};
}

// Polls once per period and does not ask the engineer about an unanswered poll, unlike the
// commands sent through Retry: such a poll simply counts as one of the 12. A cancel is looked for
// on both sides of the pause, so it is noticed before the next command goes out.
Run::Polled Run::PollState() {
    WaitCursor cursor;
    m_wait(kPollPeriod);
    std::vector<std::uint8_t> answer;
    for (int poll = 1;; ++poll) {
        if (Stopped()) return Polled::Stopped;
        m_wait(kPollPeriod);
        if (Stopped()) return Polled::Stopped;
        // Only an answer of this poll can tell that the measurements have ended.
        const bool answered = Exchange(Command::State, {}, answer);
        // m_processFlag keeps its old value when an exchange fails, hence the test of `answered`
        // before the bit.
        const bool ended = answered && (m_processFlag & kMeasurementsEnded);
        // Checks `ended` as well, so that measurements which finish exactly on the twelfth poll
        // still count as a success.
        if (!ended && poll == kPolls) {
            m_screen.statusLine = kPollTimeout;
            return Polled::TimedOut;
        }
        // After an unanswered poll the flag shown is the one from the last command that was
        // answered.
        m_screen.statusLine = Text::Format(kPollNote, unsigned{m_processFlag}, poll + 1);
        Show();
        if (ended) return Polled::Ended;
    }
}

StepResult Run::Test() {
    m_screen.statusLine = kReceiving;
    Show();
    m_wait(kBeforeTest);
    if (Stopped()) return Cancel();
    m_screen.mainText.clear();

    std::vector<std::uint8_t> answer;
    {
        WaitCursor cursor;
        if (!Retry([&] { return Exchange(Command::Test, {}, answer); }, kTestContext))
            return {StepResult::End::Cancelled};
    }
    // Exists for certain, because Exchange accepts no CLB.T answer shorter than three bytes. 0
    // means that the module names no faulty coefficient; any other number can be passed straight
    // to ReadCoefficient.
    const int faulty = answer[0];
    if (faulty != 0) {
        Coefficient coefficient;
        if (!Retry([&] { return ReadCoefficient(faulty, coefficient); }, kFaultyContext))
            return {StepResult::End::Cancelled};
        return Refused(Text::Format("%s %s %s\n\n", kFaultyValue, ValueText(coefficient).c_str(), kPressContinueAfter) +
                       kNotAsRequired);
    }
    // The module refused its own test: what it found is nothing to store.
    if (m_errorFlag) return Refused(std::string(kUndetermined) + "\n" + m_statusText + "\n");

    // Two coefficients for type 2, four for type 3, one for types 1 and 4. `values` below has room
    // for the largest count.
    const int count = m_type == ColdJunction ? 2 : m_type == Complex ? 4 : 1;
    std::string values[4];
    bool allRead = true;
    for (int n = 1; n <= count; ++n) {
        Coefficient coefficient;
        // Only a failed exchange is offered for repeating. An answer of the wrong size counts as
        // read, since ReadCoefficient returns true for it, and is dealt with after the loop.
        if (!Retry([&] { return ReadCoefficient(n, coefficient); }, kReadContexts[m_type]))
            return {StepResult::End::Cancelled};
        values[n - 1] = ValueText(coefficient);
        // Tests the size, not the presence of a value: a two-byte answer is shown as having no
        // value but does not by itself keep the run from the store step.
        allRead = allRead && !coefficient.wrongSize;
    }
    std::string shown;
    switch (m_type) {
        case ColdJunction:
            shown = Text::Format("%s %s \n %s %s", kFirstValue, values[0].c_str(), kSecondValue, values[1].c_str());
            break;
        case Complex:
            shown = Text::Format("%s %s\n%s %s\n%s %s\n%s %s", kComplexValues[0], values[0].c_str(), kComplexValues[1],
                                 values[1].c_str(), kComplexValues[2], values[2].c_str(), kComplexValues[3],
                                 values[3].c_str());
            break;
        default: shown = Text::Format("%s %s", kValue, values[0].c_str()); break;
    }
    // An answer the module never sends holds no coefficient it found.
    if (!allRead) return Refused(shown + kPressContinueAfter + "\n\n" + kNotAsRequired);
    if (m_type == ValvePosition)
        m_screen.mainText = shown + " " + kPressContinueNext + "\n";
    else
        m_screen.mainText = shown + "\n\n" + kSucceeded + "\n\n" + kPressContinue;
    m_screen.statusLine = kCheckCoefficients;
    // Nothing has been stored yet. The engineer sees the values first, and the next press sends
    // the store command.
    m_step = StoreStep;
    Show();
    return {};
}

// Shared end of Test for coefficients that must not be stored. It sends no command and keeps the
// dialog open so that the text can be read; the next press runs Failed, which ends the process and
// asks about a new run.
StepResult Run::Refused(const std::string& text) {
    m_screen.mainText = text + (m_type == ColdJunction ? kColdJunctionCauses : kCheckTheSignal);
    m_step = FailedStep;
    Show();
    return {};
}

StepResult Run::Store() {
    // A valve-position run keeps the ordinary caption, as its first store is followed by a second
    // pass.
    if (m_type != ValvePosition) m_screen.caption = kStoreCaption;
    std::vector<std::uint8_t> answer;
    // Leaves in one of four ways: stored, cancelled, given up after a failed exchange, or refused
    // too often. Failed exchanges are asked about one by one and do not add to `refusals`.
    for (int refusals = 0;;) {
        bool stored;
        {
            // The inner scope ends before anything else happens, so the questions appear without
            // the wait cursor and the end command goes out with the port's own time-out.
            TemporaryReadTimeout longer(m_link, kStoreReadTimeoutMs);
            WaitCursor cursor;
            stored = Exchange(Command::Store, {}, answer);
        }
        // Comes before the result is looked at: a cancel wins even over a store that has just
        // succeeded.
        if (Stopped()) return Cancel();
        if (!stored) {
            ShowExchangeError(kStoreContext);
            if (Ask(kRepeatCommand, kStoreFailedCaption, Mb::YesNo)) continue;
            SendAbort();
            return {StepResult::End::Cancelled};
        }
        if (m_status == 0) break;
        // Refusals 1, 2 and 3 send the store again at once; at the fourth, 4 % 4 is 0 and the
        // engineer is asked. Either answer leaves the loop, and Yes leads to a new choice of
        // calibration, not to another store.
        if (++refusals % kRefusalsBeforeAsking != 0) continue;
        // Has to be asked before SendAbort, because the answer to the end command overwrites
        // m_statusText.
        const bool again = Ask(m_statusText + kRepeatCalibration, kCalibrationError, Mb::YesNo);
        SendAbort();
        return {StepResult::End::Cancelled, again ? StepResult::Then::NewChoice : StepResult::Then::Nothing};
    }

    // Between the valve positions the module's process is closed and later started afresh.
    // m_secondPass makes the next Start set bit 7 of the channel byte and makes the next
    // successful store take the other branch, so the run cannot loop a third time.
    if (m_type == ValvePosition && !m_secondPass) {
        SendAbort();
        m_screen.mainText = kValveOpenIntro;
        m_screen.statusLine = kOtherValvePosition;
        m_secondPass = true;
        m_step = StartStep;
    } else {
        m_screen.mainText = kFinalTexts[m_type];
        m_screen.statusLine = kFinishing;
        m_step = FinishStep;
    }
    Show();
    return {};
}

// The process is closed before the question, so the module does not stay in calibration while the
// box is open. The question is whether to leave, so it is No that opens a new choice; types 1 to 3
// end without being asked.
StepResult Run::Finish() {
    SendAbort();
    StepResult result{StepResult::End::Done};
    if (m_type == ValvePosition && !Ask(kLeave, kLeaveCaption, Mb::YesNo)) result.then = StepResult::Then::NewChoice;
    return result;
}

// Here Yes means repeating, the reverse of Finish, and it asks for NewRun, not NewChoice. The step
// ends as Done even though the calibration failed, so the outcome has to be read from `then`.
StepResult Run::Failed() {
    SendAbort();
    StepResult result{StepResult::End::Done};
    if (Ask(kRepeatRun, kRepeatRunCaption, Mb::YesNo | Mb::IconQuestion)) result.then = StepResult::Then::NewRun;
    return result;
}

// ---- the commands ----

bool Run::Exchange(Command command, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& answer) {
    // The enum value is the row index, so Run::Command and kCommands must be changed together and
    // kept in the same order.
    const CommandRow& row = kCommands[static_cast<int>(command)];
    // On failure the flag, status and their texts stay as the previous answered command left them;
    // callers must look at the return value before using them.
    if (!m_link.Exchange(row.read, CommandId(row.name), data, answer, m_errorText)) return false;
    // After a coefficient read, m_status and m_errorFlag therefore still describe the command
    // before it.
    if (row.minimum == 0) return true;
    // The status byte is what the command answered; an answer without it answered nothing.
    if (answer.size() < row.minimum) {
        m_errorText = Text::Format(kNoStatus, row.name, row.minimum);
        return false;
    }
    m_processFlag = answer[row.flagAt];
    // Kept signed: a byte of 0xFF becomes -1, which counts as an error and gets the unknown-status
    // text.
    m_status = static_cast<std::int8_t>(answer[row.statusAt]);
    m_statusText = StatusText(m_status);
    m_flagText = FlagText(m_processFlag);
    m_errorFlag = m_status != 0;
    return true;
}

// Clears the error text first, so that anything in it afterwards comes from this command. Its
// callers ignore the result, and a failure is not shown to the engineer. An answer replaces the
// stored status like that of other commands.
bool Run::SendAbort() {
    m_errorText.clear();
    std::vector<std::uint8_t> answer;
    return Exchange(Command::End, {}, answer);
}

// True means only that the module answered; whether there is a value is told by `coefficient`,
// which is reset first so nothing remains from an earlier attempt. Five bytes carry the value in
// bytes 1 to 4, two bytes mean none, and other sizes, the empty answer included, are marked as
// wrong.
bool Run::ReadCoefficient(int number, Coefficient& coefficient) {
    std::vector<std::uint8_t> answer;
    const std::uint8_t data[] = {static_cast<std::uint8_t>(number)};
    if (!Exchange(Command::Read, data, answer)) return false;
    coefficient = {};
    if (answer.size() == 5) {
        coefficient.value = BigEndianFloat(&answer[1]);
    } else if (answer.size() != 2) {
        coefficient.wrongSize = true;
        m_errorFlag = true;
        m_statusText = kWrongSize;
    }
    return true;
}

// There is no limit on the attempts; the engineer's answer decides. False means that Cancel has
// already run, so callers need not end the process themselves.
bool Run::Retry(const std::function<bool()>& attempt, const char* context) {
    while (true) {
        const bool done = attempt();
        // Checked before `done`, so a cancel during a successful command still ends the run, and
        // the engineer who cancelled is not asked about repeating.
        if (Stopped()) {
            Cancel();
            return false;
        }
        if (done) return true;
        ShowExchangeError(context);
        if (!Ask(kRepeatCommand, kCalibrationError, Mb::YesNo)) {
            Cancel();
            return false;
        }
    }
}

bool Run::Stopped() { return m_view.StopRequested(); }

// With no reason recorded there is no box, and the question about repeating follows directly.
void Run::ShowExchangeError(const char* context) {
    if (!m_errorText.empty()) Ui().MessageBox(m_errorText, std::string(kErrorCaption) + context, Mb::Ok);
}

// Any result other than Yes counts as No.
bool Run::Ask(const std::string& text, const char* caption, unsigned style) {
    return Ui().MessageBox(text, caption, style) == Mb::IdYes;
}

}  // namespace InputCalibration
