/*
 * Exercises a device parameter through its whole life: construction and copying, checking typed
 * text, saving and loading, polling, and its presentation as a tree row or an HTML table row. Most
 * tests walk a table of cases, with SCOPED_TRACE naming the failing one. Fakes stand in for the
 * device link and the tree, so a read result can be followed from the link through the scan queue
 * to the record the view applies. The current device, the view and that queue are shared through
 * the AppContext singleton, so small scope guards set them and reset them; a test that skipped a
 * guard would leak state into the next.
 */
#include "fakes/FakeDeviceLink.h"
#include "fakes/FakeTreeRows.h"
#include "model/AppContext.h"
#include "model/Archive.h"
#include "model/DeviceModelHooks.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Row = FakeTreeRows::Row;

// Takes ints so that hex bytes and character literals can share one list without narrowing errors.
// Appending byte by byte keeps embedded zeros, which a C string literal would cut off.
std::string Raw(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// An empty value argument leaves the constructor's "Нет данных" in place, so this helper cannot
// produce a parameter whose value is empty.
std::unique_ptr<Parameter> Make(const std::string& name, const std::string& type, const std::string& value = "") {
    auto p = std::make_unique<Parameter>(name);
    p->m_type = type;
    if (!value.empty()) p->m_value = value;
    return p;
}

}  // namespace

// ---- construction ----

TEST(Parameter, NewParameterDefaults) {
    Parameter p("0x0005");
    EXPECT_EQ(p.m_value, "Нет данных");
    EXPECT_EQ(p.m_type, "неизвестен");
    EXPECT_EQ(p.m_comment, "<неизвестный параметр>");
    EXPECT_EQ(p.m_editable, 1);
    EXPECT_EQ(p.m_editAttr, 1);
    EXPECT_EQ(p.m_ownerAttr, 0);
    EXPECT_EQ(p.m_scanPeriod, 1000);
    EXPECT_FALSE(p.IsChanged());

    // The numeric constructor builds the name from the register as four hex digits, 0x12 becoming
    // "0x0012", and takes the register count from the second argument.
    Parameter byRegister(0x12, 2, 3);
    EXPECT_EQ(byRegister.m_name, "0x0012");
    EXPECT_EQ(byRegister.m_registerCount, 2);
    EXPECT_EQ(byRegister.m_value, "Нет данных");
}

// Every identity field gets a value that differs from a new parameter's, so a field the copy
// forgot would show up as its default. Value, comment and change flag must fall back to those
// defaults. Polling relies on such a copy to read without touching the original.
TEST(Parameter, CopyTakesTheIdentityOnly) {
    Parameter p("Addr");
    p.m_type = "int";
    p.m_indexed = 1;
    p.m_linearIndex = 4;
    p.m_editable = 0;
    p.m_tag = 9;
    p.m_value = "12";
    p.m_comment = "Адрес";
    p.m_changed = 1;
    Parameter copy(p);
    EXPECT_EQ(copy.m_name, "Addr");
    EXPECT_EQ(copy.m_type, "int");
    EXPECT_EQ(copy.m_indexed, 1);
    EXPECT_EQ(copy.m_linearIndex, 4);
    EXPECT_EQ(copy.m_editable, 0);
    EXPECT_EQ(copy.m_tag, 9);
    EXPECT_EQ(copy.m_value, "Нет данных");
    EXPECT_EQ(copy.m_comment, "<неизвестный параметр>");
    EXPECT_FALSE(copy.IsChanged());
}

// The destructor writes null through m_poutSlot, so the table never keeps a dangling pointer. The
// slot must therefore outlive the parameter, which is why the table is declared first.
TEST(Parameter, DestroyingAPOUtParameterClearsItsSlot) {
    std::array<Parameter*, 8> table{};
    auto p = std::make_unique<Parameter>("POUt");
    table[2] = p.get();
    p->m_poutSlot = &table[2];
    p.reset();
    EXPECT_EQ(table[2], nullptr);
}

// The key is the leading hex number of the name, with or without 0x: "Addr" gives 0xADD because
// reading stops at r, "12G" gives 0x12, and "x" gives 0. Image and wording depend on the type,
// compared without case; the read-only row gets image 30 whatever its wording.
TEST(Parameter, KeyImageAndWording) {
    struct Case {
        std::string name, type;
        bool editable;
        unsigned key;
        int image;
        std::string wording;
    };
    const Case cases[] = {
        {"0x0005", "int", true, 5, 28, "целым числом"},
        {"0X001f", "FLOAT", true, 31, 28, "вещественным числом"},
        {"Addr", "a:b", true, 0xADD, 27, ""},
        {"r.oe", "stored_dot", true, 0, 28, ""},
        {"12G", "CLK_frm", false, 0x12, 30, ""},
        {"0x0107", "неизвестен", true, 0x107, 27, ""},
        {"x", "int16", true, 0, 28, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.type);
        auto p = Make(c.name, c.type);
        p->m_editable = c.editable;
        EXPECT_EQ(p->GetRegisterKey(), c.key);
        EXPECT_EQ(p->GetImageIndex(), c.image);
        EXPECT_EQ(p->GetTypeWording(), c.wording);
    }
}

// A float type alone is not enough: raw bytes exist only after a decode. Changing the type to int
// withdraws them again, even though the earlier decode succeeded.
TEST(Parameter, RawFloatOnlyForFloatParameters) {
    auto p = Make("0x0010", "float");
    std::array<std::uint8_t, 4> raw{};
    EXPECT_FALSE(p->GetRawFloat(raw));
    std::string refusal;
    // The bytes arrive most significant first: 0x41200000 is 10.0 in IEEE single precision. The
    // memcpy below reads 10.0 as well, so GetRawFloat hands them out in the host's byte order.
    p->DecodeValue(Bytes{0x41, 0x20, 0x00, 0x00}, 3, refusal);
    ASSERT_TRUE(p->GetRawFloat(raw));
    float value;
    std::memcpy(&value, raw.data(), 4);
    EXPECT_EQ(value, 10.0f);
    p->m_type = "int";
    EXPECT_FALSE(p->GetRawFloat(raw));
}

// ---- typed values ----

TEST(ParameterValidation, TypedValues) {
    struct Case {
        const char* what;
        std::string name, type;
        // Both limits at 0 mean that no range is set. An integer is then bounded only by what two
        // bytes hold, signed or unsigned: -32768 to 65535. For CLK_frm the limits count seconds,
        // so 1:30 is 90 and fits 60 to 100, while 2:00 is 120 and does not.
        double min, max;
        std::string text;
        // Selects six decimals instead of three for floating-point values: 3.25 is stored as
        // "3.250000" rather than "3.250".
        bool sixDecimals;
        // 1 when the text was accepted, 0 when refused. The change flag is compared with the same
        // number, so a refused entry must not mark the parameter as changed.
        int result;
        std::string stored;  // the value afterwards (the old one when refused)
    };
    // Floats tolerate a small overshoot of the limits: with a maximum of 10, 10.0005 passes and
    // 10.002 fails. Integers allow a tiny fraction such as 5.000001 but not 5.5. "1e3" is refused
    // as an integer because it is 1000 as a floating-point number but 1 when only leading digits
    // are read. For the name CHAr* the name decides and the type is ignored: one to four
    // characters, without two dots in a row.
    const Case cases[] = {
        {"int at the top of the range", "0x0010", "int", 0, 100, "100", false, 1, "100"},
        {"int above the range", "0x0010", "int", 0, 100, "101", false, 0, "old"},
        {"int with a fraction", "0x0010", "int", 0, 100, "5.5", false, 0, "old"},
        {"int with a tiny fraction, stored as typed", "0x0010", "INT", 0, 100, "5.000001", false, 1, "5.000001"},
        {"int empty reads as 0", "0x0010", "int", 0, 100, "", false, 1, ""},
        {"int empty outside the range", "0x0010", "int", 1, 100, "", false, 0, "old"},
        {"int trailing letter", "0x0010", "int", 0, 0, "12abc", false, 0, "old"},
        {"int no number", "0x0010", "int", 0, 0, "abc", false, 0, "old"},
        {"int exponent reads differently when written", "0x0010", "int", 0, 0, "1e3", false, 0, "old"},
        {"int without range, lowest", "0x0010", "int", 0, 0, "-32768", false, 1, "-32768"},
        {"int without range, highest", "0x0010", "int16", 0, 0, "65535", false, 1, "65535"},
        {"int beyond two bytes", "0x0010", "int", 0, 0, "65536", false, 0, "old"},
        {"int below two bytes", "0x0010", "int16", 0, 0, "-32769", false, 0, "old"},
        {"float within the tolerance", "0x0010", "float", 0, 10, "10.0005", false, 1, "10.000"},
        {"float beyond the tolerance", "0x0010", "float", 0, 10, "10.002", false, 0, "old"},
        {"float just below the range", "0x0010", "float", 0, 10, "-0.0005", false, 1, "-0.001"},
        {"float no number", "0x0010", "float", 0, 10, "abc", false, 0, "old"},
        {"float trailing letters", "0x0010", "float", 0, 0, "3abc", false, 1, "3.000"},
        {"float typed with a decimal comma", "0x0010", "float", -40, 100, "-20,5", false, 1, "-20.500"},
        {"stored_dot typed with a decimal comma", "0x0010", "stored_dot", 0, 0, "12,25", false, 1, "12.250"},
        {"decimal comma beyond the range", "0x0010", "float", 0, 10, "10,5", false, 0, "old"},
        {"float six decimals", "0x0010", "float", 0, 0, "3.25", true, 1, "3.250000"},
        {"float beyond single precision", "0x0010", "float", 0, 0, "1e39", false, 0, "old"},
        {"stored_dot formatted", "0x0010", "STORED_DOT", 0, 0, "12.5", false, 1, "12.500"},
        {"CLK_frm minutes and seconds", "0x0010", "CLK_frm", 0, 0, "1:30", false, 1, "1:30"},
        {"CLK_frm in range", "0x0010", "CLK_frm", 60, 100, "1:30", false, 1, "1:30"},
        {"CLK_frm out of range", "0x0010", "CLK_frm", 60, 100, "2:00", false, 0, "old"},
        {"CLK_frm dash", "0x0010", "CLK_frm", 0, 0, "1-30", false, 0, "old"},
        {"CLK_frm beyond 16 bits", "0x0010", "CLK_frm", 0, 0, "2000:00", false, 0, "old"},
        {"CHAr* short name", "CHAr*", "a:b", 0, 0, "AB.C", false, 1, "AB.C"},
        {"CHAr* signs", "char*", "int", 0, 0, "a/ -", false, 1, "a/ -"},
        {"CHAr* five characters", "CHAr*", "a:b", 0, 0, "ABCDE", false, 0, "old"},
        {"CHAr* two dots", "CHAr*", "a:b", 0, 0, "A..B", false, 0, "old"},
        {"CHAr* empty", "CHAr*", "a:b", 0, 0, "", false, 0, "old"},
        {"enumeration is not checked", "0x0010", "a:b", 0, 0, "zz", false, 1, "zz"},
        {"name is not checked", "0x0010", "name", 0, 0, "!!", false, 1, "!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make(c.name, c.type, "old");
        p->m_min = c.min;
        p->m_max = c.max;
        EXPECT_EQ(p->SetValueFromText(c.text, c.sixDecimals), c.result);
        EXPECT_EQ(p->m_value, c.stored);
        EXPECT_EQ(p->m_changed, c.result);
    }
}

// Checks that a clock text means the same number to the validator and to the encoder. The value is
// kept as text, so EncodeValue parses it again when writing.
TEST(ParameterValidation, ClockTextsReadAsValidatedAndWritten) {
    struct Case {
        std::string text;
        unsigned seconds;
    };
    // "12:3" is 12 * 60 + 3 = 723, so a single digit after the colon counts as units, not tens. An
    // empty text is accepted and encodes as 0.
    const Case cases[] = {{"1:30", 90}, {"12:3", 723}, {"1:2:3", 483}, {"12:34", 754}, {"12:", 12}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = Make("0x0010", "CLK_frm", "old");
        ASSERT_EQ(p->SetValueFromText(c.text, false), 1);
        Bytes out;
        std::string error;
        ASSERT_EQ(p->EncodeValue(out, error), 1);
        // Two bytes go out, low byte first: 723 is 0x02D3 and is written as D3 02.
        EXPECT_EQ(out, (Bytes{static_cast<std::uint8_t>(c.seconds), static_cast<std::uint8_t>(c.seconds >> 8)}));
    }
}

// ---- archive ----

namespace {

// The class tag is 0xFFFF, a schema number and a name length, each two bytes with the low byte
// first, followed by the class name. Strings carry a one-byte length and hold CP1251. The first
// tag fills offsets 0 to 16, name and value 17 to 23, the Parameter tag 24 to 38, and its data
// starts at 39. Several tests patch bytes by these offsets, so inserting anything earlier shifts
// them.
const std::string kParameterRecord =
    Raw({0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00, 'M', 'y', 'C', 'o', 'n', 'v', 'e', 'r', 't', 'e', 'r',
         0x04, 'A', 'd', 'd', 'r', 0x01, '5',
         0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'P', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r',
         0x05, 0xC0, 0xE4, 0xF0, 0xE5, 0xF1,  // "Адрес"
         0x01,                                // indexed
         0x03, 0x00, 0x00, 0x00,              // linear index
         0xFF, 0x00, 0x00, 0x00,              // tag 255
         0x01,                                // editable
         0x02, 'e', '1',                      // error text
         0x01, 0x00, 0x01,                    // changed, reserved, attribute changed
         0x00, 0x01,                          // edit attribute, owner attribute
         0x02, 0x00, 0x00, 0x00});            // index mode

// Remembers which parameters were passed to the hook, by the name they have at that moment, and
// returns null for "no partner".
struct CountingHooks : DeviceModelHooks {
    Parameter* SyncPairedParameter(Parameter& p) override {
        synced.push_back(p.m_name);
        return nullptr;
    }
    std::vector<std::string> synced;
};

// Installs the hooks as the current device for one scope. The destructor resets to null rather
// than to an earlier pointer, so these guards cannot be nested. Declare the hooks before the guard
// so that they outlive it.
struct ScopedDeviceModel {
    explicit ScopedDeviceModel(DeviceModelHooks* hooks) { AppContext::Instance().m_currentDevice = hooks; }
    ~ScopedDeviceModel() { AppContext::Instance().m_currentDevice = nullptr; }
};

}  // namespace

// Values differ from the defaults wherever a swapped or missing field would otherwise go
// unnoticed. The edit and owner attributes, for example, are set to 0 and 1, the reverse of a new
// parameter.
TEST(ParameterArchive, RecordBytes) {
    Parameter p("Addr");
    p.m_value = "5";
    p.m_comment = "Адрес";
    p.m_indexed = 1;
    p.m_linearIndex = 3;
    p.m_tag = 255;
    p.m_errorText = "e1";
    p.m_changed = 1;
    p.m_attrChanged = 1;
    p.m_editAttr = 0;
    p.m_ownerAttr = 1;
    p.m_indexMode = 2;
    ArchiveWriter w;
    p.SerializeRecord(w);
    EXPECT_EQ(w.Bytes(), kParameterRecord);

    // Later records refer to the two classes by index.
    std::size_t first = w.Bytes().size();
    // Written through the same writer on purpose: its memory of the classes already stored is what
    // shortens the second record.
    p.SerializeRecord(w);
    std::string second = w.Bytes().substr(first);
    // A class seen before is written as its index with the top bit set: 0x8001 for the first
    // class, low byte first. The second tag follows after 2 tag bytes, 5 bytes of "Addr" with its
    // length, and 2 bytes of "5" with its length.
    EXPECT_EQ(second.substr(0, 2), Raw({0x01, 0x80}));
    EXPECT_EQ(second.substr(2 + 5 + 2, 2), Raw({0x02, 0x80}));
}

TEST(ParameterArchive, LoadTakesValuesAndFlagsButNotWhatTheDescriptionDecides) {
    Parameter p("Addr");
    p.m_type = "int";
    p.m_editable = 0;
    p.m_comment = "from the description";
    ArchiveReader r(kParameterRecord);
    p.SerializeRecord(r, false);
    // The fields that are not taken over still have to be read, or the next record in the stream
    // would start in the wrong place.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(p.m_value, "5");
    EXPECT_EQ(p.m_comment, "Адрес");
    EXPECT_EQ(p.m_errorText, "e1");
    EXPECT_EQ(p.m_changed, 1);
    EXPECT_EQ(p.m_changedReserved, 0);
    EXPECT_EQ(p.m_attrChanged, 1);
    EXPECT_EQ(p.m_editAttr, 0);
    EXPECT_EQ(p.m_ownerAttr, 1);
    // The file cannot make the parameter broadcast, editable or indexed.
    EXPECT_EQ(p.m_tag, 0);
    EXPECT_EQ(p.m_editable, 0);
    EXPECT_EQ(p.m_indexed, 0);
    EXPECT_EQ(p.m_linearIndex, 0);
    EXPECT_EQ(p.m_indexMode, 0);
}

TEST(ParameterArchive, KeepCurrentValue) {
    Parameter p("Addr");
    p.m_value = "17";
    ArchiveReader r(kParameterRecord);
    // With true, only the value is protected; the comment and the rest of the record are still
    // loaded.
    p.SerializeRecord(r, true);
    EXPECT_EQ(p.m_value, "17");
    EXPECT_EQ(p.m_comment, "Адрес");
}

// A record has two parts with separate schema numbers. When the second one does not match, the
// load stops there without undoing the first part.
TEST(ParameterArchive, AnotherParameterSchemaLeavesTextsAndFlags) {
    std::string record = kParameterRecord;
    record[26] = 0x02;  // schema of the Parameter tag
    Parameter p("Addr");
    p.m_comment = "kept";
    ArchiveReader r(record);
    p.SerializeRecord(r, false);
    // Offset 39 is the first byte after the Parameter tag, so none of the Parameter data was
    // consumed.
    EXPECT_EQ(r.Position(), 39u);
    EXPECT_EQ(p.m_value, "5");  // the converter part was complete
    EXPECT_EQ(p.m_comment, "kept");
    EXPECT_FALSE(p.IsChanged());
}

TEST(ParameterArchive, TheLogParameterIsSyncedAfterACompleteLoad) {
    CountingHooks hooks;
    ScopedDeviceModel model(&hooks);
    std::string logRecord = kParameterRecord;
    // The same record under the name "LOG" (one character shorter than "Addr").
    logRecord.replace(17, 5, Raw({0x03, 'L', 'O', 'G'}));

    // The name is matched without case. The hook must report "log" although the record says "LOG",
    // which shows that loading leaves the parameter's own name alone.
    Parameter log("log");
    ArchiveReader r(logRecord);
    log.SerializeRecord(r, false);
    Parameter other("Addr");
    ArchiveReader r2(kParameterRecord);
    other.SerializeRecord(r2, false);
    std::string broken = logRecord;
    broken[25] = 0x02;  // Parameter schema
    Parameter notComplete("Log");
    ArchiveReader r3(broken);
    notComplete.SerializeRecord(r3, false);
    // One entry proves three things: the log parameter was synced once, "Addr" was not, and
    // neither was the log parameter whose load stopped at the schema.
    EXPECT_EQ(hooks.synced, std::vector<std::string>{"log"});
}

// No guard is created here, so the current device is null. The load has to skip the hook and still
// deliver the value.
TEST(ParameterArchive, TheLogHookNeedsADeviceModel) {
    std::string logRecord = kParameterRecord;
    logRecord.replace(17, 5, Raw({0x03, 'L', 'o', 'g'}));
    Parameter log("Log");
    ArchiveReader r(logRecord);
    log.SerializeRecord(r, false);
    EXPECT_EQ(log.m_value, "5");
}

// ---- polling ----

namespace {

// Counts notifications so that tests can compare them with the number of queued records.
struct CountingSink : ScanResultSink {
    void PostScanResult() override { ++posts; }
    int posts = 0;
};

// Installs a view for one scope and empties the global queue at both ends. Queued records hold a
// raw pointer to their parameter, so leftovers must not reach another test, where that parameter
// no longer exists.
struct ScopedView {
    explicit ScopedView(ScanResultSink* sink) {
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        AppContext::Instance().m_viewWindow = sink;
    }
    ~ScopedView() {
        AppContext::Instance().m_viewWindow = nullptr;
        AppContext::Instance().m_scanResultQueue.DeleteAll();
    }
};

}  // namespace

TEST(ParameterPolling, TimerStartAndStop) {
    Parameter p("0x0020");
    p.m_indexed = 1;
    p.m_linearIndex = 6;
    EXPECT_FALSE(p.HasScanTimer());
    ASSERT_TRUE(p.InitScanTimer());
    EXPECT_TRUE(p.HasScanTimer());
    // InitScanTimer moves the linear index into the tag and clears the indexed flag, so the index
    // has to be set before the call.
    EXPECT_EQ(p.m_tag, 6);
    EXPECT_EQ(p.m_indexed, 0);
    // Both calls return 0 when they changed the state and 1 when there was nothing to do: stopping
    // a stopped timer gives 1, the first start 0, a second start 1.
    EXPECT_EQ(p.StopScan(), 1);
    EXPECT_EQ(p.StartScan(), 0);
    EXPECT_TRUE(p.IsScanning());
    EXPECT_EQ(p.StartScan(), 1);
    EXPECT_EQ(p.StopScan(), 0);
    EXPECT_FALSE(p.IsScanning());
}

// Follows one timer tick per case. Polling must be on for a read to happen at all. Without a view
// the read still takes place, but its record is dropped, since nobody would collect it.
TEST(ParameterPolling, ResultsGoToTheView) {
    struct Case {
        const char* what;
        bool scanning;
        bool view;
        int result;
        std::size_t queued;
        std::string value, error;
    };
    // Longer than a record keeps: the 600 characters must arrive cut to 511.
    const std::string longError(600, 'e');
    const Case cases[] = {
        {"read succeeds", true, true, 0, 1, "42", ""},
        {"read fails", true, true, 2, 1, "", std::string(511, 'e')},
        {"no view: record dropped", true, false, 2, 0, "", ""},
        {"not scanning: nothing read", false, true, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingSink sink;
        ScopedView view(c.view ? &sink : nullptr);
        Parameter p("0x0020");
        p.m_linearIndex = 2;
        p.InitScanTimer();
        if (c.scanning) p.StartScan();
        FakeDeviceLink link;
        // Value and error text are prepared for every case; the transfer result alone decides
        // which of them reaches the record. On success the long error must not appear, and on
        // failure the "42" must not.
        link.SetResult(FakeDeviceLink::Op::Transfer, "0x0020", c.result);
        link.SetReadValue("0x0020", "42");
        link.SetErrorText("0x0020", longError);
        p.OnScanTimer(link);
        EXPECT_EQ(link.calls.size(), c.scanning ? 1u : 0u);
        if (!link.calls.empty()) {
            EXPECT_EQ(link.calls[0].mode, 0);  // a read
        }
        ASSERT_EQ(AppContext::Instance().m_scanResultQueue.Size(), c.queued);
        // The view is notified once per queued record, and not at all when nothing was queued.
        EXPECT_EQ(sink.posts, static_cast<int>(c.queued));
        // The polling thread leaves the parameter alone; the view applies the record.
        EXPECT_EQ(p.m_value, Resources::String(194));
        EXPECT_EQ(p.m_errorText, "");
        if (c.queued) {
            auto record = AppContext::Instance().m_scanResultQueue.Pop();
            EXPECT_EQ(record->tag, 2);
            EXPECT_EQ(record->parameter, &p);
            EXPECT_EQ(record->value, c.value);
            EXPECT_EQ(record->error, c.error);
        }
    }
}

// Reading into a copy keeps the polled parameter untouched during the exchange. The copy still
// needs type, register count and decimals, because these determine how the answer is read.
TEST(ParameterPolling, TheReadGoesToACopyWithTheParametersLayout) {
    struct RecordingLink : FakeDeviceLink {
        // Notes the layout during the call, because the object passed in may be gone once
        // OnScanTimer returns. The stored pointer is only compared, not followed.
        int ReadWriteParameter(Parameter& parameter, bool write) override {
            seen = &parameter;
            count = parameter.m_registerCount;
            decimals = parameter.m_decimals;
            type = parameter.m_type;
            return FakeDeviceLink::ReadWriteParameter(parameter, write);
        }
        const Parameter* seen = nullptr;
        int count = 0, decimals = 0;
        std::string type;
    };
    CountingSink sink;
    ScopedView view(&sink);
    Parameter p("0x0020");
    p.m_type = "stored_dot";
    p.m_registerCount = 2;
    p.m_decimals = 2;
    p.InitScanTimer();
    p.StartScan();
    RecordingLink link;
    p.OnScanTimer(link);
    EXPECT_NE(link.seen, &p);
    EXPECT_EQ(link.count, 2);
    EXPECT_EQ(link.decimals, 2);
    EXPECT_EQ(link.type, "stored_dot");
}

// The two records differ only in value and error text, so an empty error is what marks success.
// After a failure the change flag stays set, and the user's unsent value is not lost.
TEST(ParameterPolling, ApplyingARecord) {
    struct Case {
        const char* what;
        ScanRecord record;
        std::string value, error;
        bool changed;
    } cases[] = {
        {"success takes the value and clears the error and the change", {0, "12.5", "", nullptr}, "12.5", "", false},
        {"failure keeps the value", {0, "", "Таймаут", nullptr}, "7", "Таймаут", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter p("0x0020");
        p.m_value = "7";
        p.m_errorText = "old";
        p.m_changed = 1;
        p.ApplyScanRecord(c.record);
        EXPECT_EQ(p.m_value, c.value);
        EXPECT_EQ(p.m_errorText, c.error);
        EXPECT_EQ(p.IsChanged(), c.changed);
    }
}

// ---- rows ----

TEST(ParameterRows, ColourFollowsErrorAndChangeFlags) {
    struct Case {
        const char* what;
        std::string error;
        int flag;  // 0 none, 1 changed, 2 reserved, 3 attribute
        TreeList::Colour colour;
    };
    const Case cases[] = {
        {"plain", "", 0, TreeList::Colours::Black},
        {"changed", "", 1, TreeList::Colours::Green},
        {"reserved change", "", 2, TreeList::Colours::Green},
        {"attribute changed", "", 3, TreeList::Colours::Green},
        {"comparison note", "Знач-е в приборе: 7", 1, TreeList::Colours::Blue},
        {"exchange error", "Таймаут при передаче данных (нет связи)", 1, TreeList::Colours::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make("0x0005", "int", "3");
        p->m_errorText = c.error;
        p->m_changed = c.flag == 1;
        p->m_changedReserved = c.flag == 2;
        p->m_attrChanged = c.flag == 3;
        FakeTreeRows rows;
        TreeList::Item row = p->InsertIntoView(rows, nullptr, 28, 28, false);
        EXPECT_EQ(FakeTreeRows::RowOf(row)->colour, c.colour);
    }
}

// The columns are comment, name, register count, value, edit attribute, owner attribute and error.
// A type with a colon is an enumeration and gets a drop-down, other types get an edit box, and a
// read-only parameter gets neither. The attribute columns stay empty while m_attributes is 0. The
// index is appended to the name only if the parameter is indexed and the caller asks for it.
TEST(ParameterRows, ColumnsOfATypedAndAnEnumerationRow) {
    struct Case {
        const char* what;
        std::string type;
        bool editable;
        std::int8_t attributes;
        bool indexed, showIndex;
        bool editBox, dropDown;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"typed", "float", true, 0, false, false, true, false,
         {"Скорость", "0x0005", "2", "1.500", "", "", "e"}},
        {"enumeration with attributes", "a:b", true, 1, false, false, false, true,
         {"Скорость", "0x0005", "2", "1.500", "Не редактируемый", "Фирма", "e"}},
        {"read-only: no editor", "a:b", false, 0, false, false, false, false,
         {"Скорость", "0x0005", "2", "1.500", "", "", "e"}},
        {"unknown type is edited in a box", "неизвестен", true, 0, false, false, true, false,
         {"Скорость", "0x0005", "2", "1.500", "", "", "e"}},
        {"indexed without the flag", "int", true, 0, true, false, true, false,
         {"Скорость", "0x0005", "2", "1.500", "", "", "e"}},
        {"indexed with the flag", "int", true, 0, true, true, true, false,
         {"Скорость", "0x0005:3", "2", "1.500", "", "", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make("0x0005", c.type, "1.500");
        p->m_comment = "Скорость";
        p->m_registerCount = 2;
        p->m_editable = c.editable;
        p->m_attributes = c.attributes;
        p->m_editAttr = 0;
        p->m_ownerAttr = 1;
        p->m_indexed = c.indexed;
        p->m_linearIndex = 3;
        p->m_errorText = "e";
        FakeTreeRows rows;
        TreeList::Item parent = rows.InsertItemFast(nullptr, "parent", 0, 0, false, false, nullptr);
        TreeList::Item row = p->InsertIntoView(rows, parent, 28, 29, c.showIndex);
        ASSERT_TRUE(row);
        // InsertIntoView stores the new row in the parameter; RefreshRow has no row argument and
        // depends on this.
        EXPECT_EQ(p->m_row, row);
        Row* r = FakeTreeRows::RowOf(row);
        EXPECT_EQ(r->parent, FakeTreeRows::RowOf(parent));
        EXPECT_EQ(r->object, p.get());
        EXPECT_EQ(r->image, 28);
        EXPECT_EQ(r->selectedImage, 29);
        EXPECT_EQ(r->editBox, c.editBox);
        EXPECT_EQ(r->dropDown, c.dropDown);
        EXPECT_EQ(r->texts, c.texts);
    }
}

TEST(ParameterRows, AttributeColumnsFollowTheirFlags) {
    auto p = Make("0x0005", "int", "1");
    p->m_attributes = 1;
    FakeTreeRows rows;
    TreeList::Item row = p->InsertIntoView(rows, nullptr, 28, 28, false);
    EXPECT_EQ(rows.GetItemText(row, 4), "Редактируемый");
    EXPECT_EQ(rows.GetItemText(row, 5), "Пользователь");
}

// Column 1 is overwritten by hand first, so a refresh that rebuilt the whole row would be noticed.
TEST(ParameterRows, RefreshChangesValueErrorAndColourOnly) {
    auto p = Make("0x0005", "int", "1");
    FakeTreeRows rows;
    TreeList::Item row = p->InsertIntoView(rows, nullptr, 28, 28, false);
    rows.SetItemText(row, 1, "kept");
    p->m_value = "2";
    p->m_errorText = "Некорректный ответ";
    p->RefreshRow(rows);
    EXPECT_EQ(rows.GetItemText(row, 1), "kept");
    EXPECT_EQ(rows.GetItemText(row, 3), "2");
    EXPECT_EQ(rows.GetItemText(row, 6), "Некорректный ответ");
    EXPECT_EQ(FakeTreeRows::RowOf(row)->colour, TreeList::Colours::Red);
}

// 90 is 0x5A, or 0101 1010 in binary. Bits 0 and 1 hold 2, giving "100 кОм"; bit 4 is set, giving
// "1"; bit 5 is clear, "нет"; bit 6 is set, automatic control; bit 7 is clear, "работа".
TEST(ParameterRows, CodPShowsItsFieldsButWritesTheDevicesValue) {
    auto p = Make("CodP", "int", "90");
    p->m_changed = 1;
    FakeTreeRows rows;
    TreeList::Item row = p->InsertIntoView(rows, nullptr, 28, 28, false);
    std::vector<TreeList::Item> fields;
    for (int i = 0; i < 5; ++i) {
        // The five field rows go below the parameter's row in field order. The refresh fills them
        // by position, so a different order would put texts on the wrong rows.
        fields.push_back(rows.InsertItemFast(nullptr, "field", 38, 38, false, false, row));
        rows.SetItemText(fields.back(), 2, "kept");
        rows.SetItemText(fields.back(), 1, "x");
    }
    p->RefreshRow(rows);
    const std::string expected[] = {"100 кОм", "1", "нет", "автоматическое управление", "работа"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.GetItemText(fields[i], 3), expected[i]);
        EXPECT_EQ(rows.GetItemText(fields[i], 1), "");
        EXPECT_EQ(rows.GetItemText(fields[i], 2), "kept");
        EXPECT_EQ(FakeTreeRows::RowOf(fields[i])->colour, TreeList::Colours::Green);
    }
    // The hex form is for display only. The stored value must stay "90", since that text is what
    // EncodeValue turns into the bytes 5A 00.
    EXPECT_EQ(rows.GetItemText(row, 3), "0x5a");
    EXPECT_EQ(p->m_value, "90");
    Bytes out;
    std::string error;
    ASSERT_EQ(p->EncodeValue(out, error), 1);
    EXPECT_EQ(out, (Bytes{0x5A, 0x00}));
}

TEST(ParameterRows, CodPFieldTexts) {
    struct Case {
        int value, field;
        std::string text;
    };
    // 0x7F has every bit except the one for field 4, so that field must ignore its neighbours.
    // Field 5 does not exist and gives an empty text even with all bits set.
    const Case cases[] = {
        {0x00, 0, "1 кОм"}, {0x01, 0, "10 кОм"}, {0x02, 0, "100 кОм"}, {0x03, 0, "470 кОм"},
        {0x10, 1, "1"},     {0x00, 1, "0"},      {0x20, 2, "да"},      {0x00, 2, "нет"},
        {0x40, 3, "автоматическое управление"},  {0x00, 3, "безопасное состояние выходов"},
        {0x80, 4, "тестирование"},               {0x7F, 4, "работа"},  {0xFF, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parameter::GetCodPFieldText(c.value, c.field), c.text);
    }
}

// Once InitScanTimer has run, a parameter is drawn differently: image 26 replaces the images
// passed in, column 1 holds the scan period instead of the name, and the state image shows a check
// box, 1 for stopped and 3 for polling. Name and index join the comment on the caller's flag
// alone, as m_indexed is not set here.
TEST(ParameterRows, PolledRows) {
    struct Case {
        const char* what;
        std::string name;
        bool scanning, editable, showIndex;
        std::string text, period;
        int stateImage;
    };
    const Case cases[] = {
        {"stopped", "Temp", false, true, false, "Температура", "1000", 1},
        {"polling", "Temp", true, false, false, "Температура", "1000", 3},
        {"with the index flag", "Temp", false, true, true, "Температура, Temp:4", "1000", 1},
        {"r.oe.s has neither period nor check box", "R.OE.S", true, true, false, "Температура", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make(c.name, "float", "1.000");
        p->m_comment = "Температура";
        p->m_linearIndex = 4;
        p->m_editable = c.editable;
        ASSERT_TRUE(p->InitScanTimer());
        if (c.scanning) p->StartScan();
        FakeTreeRows rows;
        TreeList::Item row = p->InsertIntoView(rows, nullptr, 28, 28, c.showIndex);
        Row* r = FakeTreeRows::RowOf(row);
        EXPECT_EQ(r->texts[0], c.text);
        EXPECT_EQ(r->image, 26);
        EXPECT_EQ(r->selectedImage, 26);
        EXPECT_EQ(r->editBox, c.editable);
        EXPECT_FALSE(r->dropDown);
        EXPECT_EQ(r->texts[1], c.period);
        EXPECT_EQ(r->stateImage, c.stateImage);
        EXPECT_EQ(r->texts[3], "");  // the polled results fill the value
        p->StopScan();
    }
}

// ---- HTML list ----

TEST(ParameterHtml, TypedRow) {
    auto p = Make("0x0005", "int");
    p->m_registerCount = 1;
    p->m_comment = "Канал №1 <вход>";
    p->m_min = 0;
    p->m_max = 100;
    p->m_attributes = 1;
    // Text already in the buffer must survive, as rows are appended to it one after another.
    std::string out = "before\n";
    p->WriteHtmlRow(out, 7, "0..3");
    EXPECT_EQ(out,
              "before\n"
              "<tr>\n\t<td>7\t</td>\n"
              "\t<td>0x0005\t</td>\n"
              "\t<td>1\t</td>\n"
              "\t<td>Канал №... &lt;вход&gt;\t</td>\n"
              "\t<td>int\t</td>\n"
              "\t<td>0..3\t</td>\n"
              "\t<td>от 0.000 до 100.000\t</td>\n"
              "\t<td>обычн. атрибуты\t</td>\n</tr>\n");
}

// The type text is split at colons with empty pieces dropped, underscores become blanks, and
// markup characters are escaped. The list starts at 0 so that each printed number equals the value
// it stands for. Limits left at 0 and 0 print as "нет ограничений".
TEST(ParameterHtml, EnumerationRow) {
    auto p = Make("PrtY", ":Нет::Да_<1>:");
    p->m_registerCount = 2;
    p->m_comment = "Четность";
    p->m_attributes = 3;
    std::string out;
    p->WriteHtmlRow(out, 0, "");
    EXPECT_EQ(out,
              "<tr>\n\t<td>0\t</td>\n"
              "\t<td>PrtY\t</td>\n"
              "\t<td>2\t</td>\n"
              "\t<td>Четность\t</td>\n"
              "\t<td>\n\t<ol start=0>\n\t\t<li> Нет\n\t\t<li> Да &lt;1&gt;\n\t</ol>\t</td>\n"
              "\t<td>\t</td>\n"
              "\t<td>нет ограничений\t</td>\n"
              "\t<td>дерево атр-ов обрезано (кратность индекcов 3)\t</td>\n</tr>\n");
}

TEST(ParameterHtml, TypeWordsAndAttributeLevels) {
    struct Case {
        std::string type;
        std::int8_t attributes;
        std::string typeCell, attributeCell;
    };
    // Known type words are recognised without case, printed as spelled, and cut at a colon:
    // "DEC_dot:x" prints "DEC_dot". "sint" is not such a word, so it becomes an enumeration with a
    // single entry. Attribute counts of 2 and more print the count itself.
    const Case cases[] = {
        {"STORED_DOT", 0, "STORED_DOT", "нет атрибутов"},
        {"DEC_dot:x", 0, "DEC_dot", "нет атрибутов"},
        {"clk_frm", 1, "clk_frm", "обычн. атрибуты"},
        {"sint", 2, "\n\t<ol start=0>\n\t\t<li> sint\n\t</ol>", "дерево атр-ов обрезано (кратность индекcов 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto p = Make("x", c.type);
        p->m_attributes = c.attributes;
        std::string out;
        p->WriteHtmlRow(out, 0, "");
        EXPECT_NE(out.find("\t<td>" + c.typeCell + "\t</td>\n"), std::string::npos) << out;
        // Including the closing row tag pins this text to the last cell.
        EXPECT_NE(out.find("\t<td>" + c.attributeCell + "\t</td>\n</tr>\n"), std::string::npos) << out;
    }
}
