/*
 * Turns the command line into one EmulatorOptions value, or into a text for the user. Parse walks
 * argv with getopt_long; whole-number options are range-checked and stored through a table of
 * bounds and setters, the others go through a switch. Rules that span several options cannot be
 * judged until the last one is read, so Checked runs at the end and also fills in what a schedule
 * was not told. The first problem found stops the work: the result is then empty and the message
 * is in the caller's error string.
 */
#include "EmulatorOptions.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "NumberText.h"

namespace ZefEmulator {

namespace {

// The ids start at 1000 to stay clear of what getopt_long itself returns: -1 at the end and the
// character '?' (63) for an option it cannot take. The same ids link the rows of kOptions with
// kNumberOptions and with the switch in Parse.
enum OptionId {
    kType = 1000, kAddress, kBaud, kStopBits, kApplyNumber, kGuardWord, kLink, kLog, kControl, kFault,
    kFaultCount, kLateMs, kLateRequests, kExceptionCode, kGarbageBytes, kTemperature, kHumidity, kTiming, kAnyRate,
    kCharBits, kAnswerDelay, kNoLineCheck, kSeed, kProtocol, kAddressBits, kCommand, kFaultAfter, kCopyMs,
    kReplugMs, kSchedule, kSchedulePercent, kScheduleFaults, kHelp,
};

// The faults a schedule draws from unless told otherwise: every way a Modbus line fails in the field.
const std::vector<Fault> kScheduledByDefault{Fault::Silence, Fault::Late,         Fault::Twice,
                                             Fault::Garbage, Fault::BadCrc,       Fault::OtherAddress,
                                             Fault::Exception, Fault::Replug};

// A null flag pointer in each row makes getopt_long return the id in the last column. The all-null
// row must stay last, since getopt_long stops its search there. Unambiguous abbreviations are
// accepted too, so a new name can make a short form that used to work ambiguous; an exact name
// such as --fault still wins over --fault-count.
const option kOptions[] = {
    {"type", required_argument, nullptr, kType},
    {"address", required_argument, nullptr, kAddress},
    {"baud", required_argument, nullptr, kBaud},
    {"stop-bits", required_argument, nullptr, kStopBits},
    {"apply-number", required_argument, nullptr, kApplyNumber},
    {"guard-word", required_argument, nullptr, kGuardWord},
    {"link", required_argument, nullptr, kLink},
    {"log", required_argument, nullptr, kLog},
    {"control", required_argument, nullptr, kControl},
    {"fault", required_argument, nullptr, kFault},
    {"fault-count", required_argument, nullptr, kFaultCount},
    {"late-ms", required_argument, nullptr, kLateMs},
    {"late-requests", required_argument, nullptr, kLateRequests},
    {"exception-code", required_argument, nullptr, kExceptionCode},
    {"garbage-bytes", required_argument, nullptr, kGarbageBytes},
    {"temperature", required_argument, nullptr, kTemperature},
    {"humidity", required_argument, nullptr, kHumidity},
    {"timing", no_argument, nullptr, kTiming},
    {"any-rate", no_argument, nullptr, kAnyRate},
    {"char-bits", required_argument, nullptr, kCharBits},
    {"answer-delay-ms", required_argument, nullptr, kAnswerDelay},
    {"no-line-check", no_argument, nullptr, kNoLineCheck},
    {"seed", required_argument, nullptr, kSeed},
    {"protocol", required_argument, nullptr, kProtocol},
    {"address-bits", required_argument, nullptr, kAddressBits},
    {"command", required_argument, nullptr, kCommand},
    {"fault-after", required_argument, nullptr, kFaultAfter},
    {"copy-ms", required_argument, nullptr, kCopyMs},
    {"replug-ms", required_argument, nullptr, kReplugMs},
    {"schedule", required_argument, nullptr, kSchedule},
    {"schedule-percent", required_argument, nullptr, kSchedulePercent},
    {"schedule-faults", required_argument, nullptr, kScheduleFaults},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// Options that take a whole number within bounds.
struct NumberOption {
    // One of the OptionId values; Parse finds the row by it.
    int id;
    // Both bounds are inclusive. They are long long so that the largest seed, 0xFFFFFFFF, fits
    // along with every smaller range.
    long long low, high;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It is
    // called after the bounds check, which is what keeps the narrowing casts in the setters from
    // losing digits.
    void (*set)(EmulatorOptions&, long long);
};

// Parse looks here before its switch, so an option with a row needs no case there, but it must be
// a required_argument in kOptions, or there would be no text to parse. A row can hold one fixed
// range; where the real limit depends on another option, the row is the widest one and Checked
// narrows it.
const NumberOption kNumberOptions[] = {
    // The protocol decides which addresses there are; checked once every option is known.
    {kAddress, 0, 2047, [](EmulatorOptions& o, long long v) { o.line.address = int(v); }},
    {kBaud, 1, 1000000, [](EmulatorOptions& o, long long v) { o.line.baud = int(v); }},
    {kStopBits, 1, 2, [](EmulatorOptions& o, long long v) { o.line.stopBits = int(v); }},
    {kApplyNumber, 0, 65535, [](EmulatorOptions& o, long long v) { o.applyNumber = uint16_t(v); }},
    {kGuardWord, 0, 65535, [](EmulatorOptions& o, long long v) { o.guardWord = uint16_t(v); }},
    {kFaultCount, 0, 1000000, [](EmulatorOptions& o, long long v) { o.conditions.faults.count = int(v); }},
    {kExceptionCode, 1, 255, [](EmulatorOptions& o, long long v) { o.conditions.faults.exceptionCode = int(v); }},
    {kGarbageBytes, 0, 300, [](EmulatorOptions& o, long long v) { o.conditions.faults.garbageBytes = int(v); }},
    {kCharBits, 7, 13, [](EmulatorOptions& o, long long v) { o.charBits = int(v); }},
    {kAnswerDelay, 0, 60000, [](EmulatorOptions& o, long long v) { o.answerDelayMs = int(v); }},
    {kSeed, 0, 0xFFFFFFFFLL, [](EmulatorOptions& o, long long v) { o.seed = uint32_t(v); }},
    {kAddressBits, 8, 11, [](EmulatorOptions& o, long long v) { o.addressBits = int(v); }},
    {kFaultAfter, 0, 1000000, [](EmulatorOptions& o, long long v) { o.faultAfter = int(v); }},
    {kReplugMs, 0, 600000, [](EmulatorOptions& o, long long v) { o.conditions.faults.replugMs = int(v); }},
    {kSchedule, 0, 0xFFFFFFFFLL, [](EmulatorOptions& o, long long v) {
         // Every seed including 0 is valid, so the value cannot show whether a schedule was asked
         // for; the flag beside it does.
         o.scheduleSeed = uint32_t(v);
         o.schedule = true;
     }},
    {kSchedulePercent, 0, 100, [](EmulatorOptions& o, long long v) {
         // 0 is a legal share, so a separate flag records that the user chose one. Without it
         // Checked would replace an explicit 0 with 30.
         o.conditions.faults.schedulePercent = int(v);
         o.schedulePercentGiven = true;
     }},
};

std::string OptionName(int id) {
    for (const auto& o : kOptions) {
        if (o.val == id && o.name) return std::string("--") + o.name;
    }
    return "?";
}

// What only makes sense together: the address range of the protocol, and faults of the maker's protocol.
std::optional<EmulatorOptions> Checked(EmulatorOptions o, std::string& error) {
    // The number table lets 8 to 11 through, so 9 and 10 are caught here.
    if (o.addressBits != 8 && o.addressBits != 11) {
        error = "--address-bits must be 8 or 11";
        return std::nullopt;
    }
    // Options may come in any order: "--address 0 --protocol kesmar" is valid although the
    // protocol is not yet known when the address is read.
    const bool kesmar = o.protocol == Protocol::Kesmar;
    const int low = kesmar ? 0 : 1;
    // Address 300, for example, passes with kesmar and 11 bits (up to 2047), but fails with 8 bits
    // (255) and with Modbus (247). Modbus ignores the address bits and also excludes 0.
    const int high = !kesmar ? 247 : o.addressBits == 11 ? 2047 : 255;
    if (o.line.address < low || o.line.address > high) {
        error = "--address must be a whole number from " + Decimal(low) + " to " + Decimal(high);
        return std::nullopt;
    }
    if (!kesmar && IsKesmarOnly(o.conditions.faults.fault)) {
        error = std::string("--fault ") + FaultName(o.conditions.faults.fault) + " needs --protocol kesmar";
        return std::nullopt;
    }
    // This sees the list the user gave; the default list is put in further down and does not pass
    // through here, so it has to hold faults that suit both protocols.
    for (Fault f : o.conditions.faults.scheduled) {
        if (!kesmar && IsKesmarOnly(f)) {
            error = std::string("--schedule-faults ") + FaultName(f) + " needs --protocol kesmar";
            return std::nullopt;
        }
    }
    // What a schedule was not told: three requests in ten hit, by any of the field's faults.
    auto& f = o.conditions.faults;
    // Any one of the three schedule options is enough to complete the other settings. With
    // "--schedule-percent 10" alone the share stays 10 and the default fault list is filled in;
    // with "--schedule 5" alone the share becomes 30 as well.
    if (o.schedule || !f.scheduled.empty() || o.schedulePercentGiven) {
        if (!o.schedulePercentGiven) f.schedulePercent = 30;
        if (f.scheduled.empty()) f.scheduled = kScheduledByDefault;
    }
    return o;
}

}  // namespace

// The defaults and ranges in this text are typed by hand, not taken from the tables, so a change
// to a bound, a default or an option name has to be repeated here.
std::string EmulatorOptions::Usage() {
    return "Usage: zef-emulator [options]\n"
           "A ZEF device on a pseudo-terminal. Prints the slave end's path as its first line on stdout.\n"
           "  --type NAME            zef10 (default), zef100, zef10old, zef100old, or any other device name\n"
           "  --protocol NAME        modbus (default), or kesmar: the maker's ASCII protocol\n"
           "  --address N            network address 1..247 (16); kesmar: 0..255, or 0..2047 with 11 bits\n"
           "  --address-bits N       kesmar: 8 (default) or 11 bits of address\n"
           "  --command ID=ANSWERS   kesmar: what command ID answers, in turn, the last repeating; each\n"
           "                         hex data (up to 15 bytes), echo, err:HH (n.Err code HH) or none,\n"
           "                         ANSWER*N for N in a row; ID/r, ID/w, ID/rN, ID/wN: only the reads,\n"
           "                         the writes, those with N data bytes (the narrowest course answers)\n"
           "  --baud N               1200 2400 4800 9600 19200 38400 57600 (9600; older types up to 19200)\n"
           "  --stop-bits N          1 or 2 (1)\n"
           "  --apply-number N       value that, written to 0x0011, applies new network settings\n"
           "  --guard-word N         value that opens (0x00FF) and closes (0x0011) a protected write;\n"
           "                         without it the zero offsets are not protected\n"
           "  --link PATH            also make PATH a symbolic link to the slave end\n"
           "  --log FILE             one line per frame with a time stamp\n"
           "  --control FILE         read faults and sensor values from FILE before every request\n"
           "  --fault MODE           none, silence, bad-crc, other-address, late, garbage, exception, twice,\n"
           "                         replug;\n"
           "                         kesmar also no-start, bad-letter, short\n"
           "  --fault-count N        the fault hits the next N requests only (0: all)\n"
           "  --fault-after N        the fault begins after the first N requests (0)\n"
           "  --late-ms N[-M]        delay of a late answer, or a range to draw it from (1000)\n"
           "  --copy-ms N[-M]        fault twice: the copy follows the answer after N ms, or drawn from N-M (1-120)\n"
           "  --replug-ms N          fault replug: how long the line stays away (100)\n"
           "  --schedule SEED        each request takes a fault drawn by a seeded random schedule\n"
           "  --schedule-percent N   the share of the requests the schedule hits (30)\n"
           "  --schedule-faults LIST the faults it draws from (silence,late,twice,garbage,bad-crc,\n"
           "                         other-address,exception,replug)\n"
           "  --late-requests LIST   the answers to these requests (numbered from 1, e.g. 7,8) come late\n"
           "  --exception-code N     code of the exception fault, kesmar its n.Err code (6)\n"
           "  --garbage-bytes N      length of the garbage (0: as long as the answer)\n"
           "  --temperature T        sensor temperature in degrees C (24.8)\n"
           "  --humidity H           sensor humidity in % (45.5)\n"
           "  --timing               every byte takes its time on the line\n"
           "  --any-rate             let the line run at a rate the device does not offer\n"
           "  --char-bits N          bits per character for --timing (11)\n"
           "  --answer-delay-ms N    the device's time to think before it answers (0)\n"
           "  --no-line-check        answer whatever speed and frame format the line is set to\n"
           "  --seed N               seed of the garbage bytes (1)\n"
           "Signals: SIGUSR1 unplugs / plugs the device, SIGUSR2 clears every fault, SIGTERM ends.\n";
}

// An empty result has two meanings, told apart by help: true means error holds the usage text,
// false means it holds a complaint. On success error is left as it was. Arguments are handled from
// left to right, so "--help --baud 0" shows the help while "--baud 0 --help" reports the baud
// rate. When a single-valued option is repeated, the last one counts.
std::optional<EmulatorOptions> EmulatorOptions::Parse(int argc, char** argv, std::string& error, bool& help) {
    EmulatorOptions o;
    help = false;
    // getopt keeps its place in global variables; without this a second call would go on where the
    // first one stopped. The same globals rule out calls from two threads at once.
    optind = 1;
    // Stops getopt_long from printing its own messages to stderr, as the caller gets the text
    // through error.
    opterr = 0;
    // Returns std::nullopt, which converts to the empty optional, so each failing branch can set
    // the message and leave in one statement.
    const auto bad = [&error](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    for (;;) {
        // The short-option string is empty, so "-h" is rejected like an unknown name.
        const int id = getopt_long(argc, argv, "", kOptions, nullptr);
        if (id == -1) break;
        // Null for options without an argument, such as --timing; their cases must not use it.
        const char* arg = optarg;
        const auto number = std::find_if(std::begin(kNumberOptions), std::end(kNumberOptions),
                                         [id](const NumberOption& n) { return n.id == id; });
        if (number != std::end(kNumberOptions)) {
            // Parsed at full width before any cast: 70000 for --guard-word is refused here, where
            // a direct cast to uint16_t would have turned it into 4464.
            const auto value = ParseNumber<long long>(arg);
            if (!value || *value < number->low || *value > number->high) {
                return bad(OptionName(id) + " must be a whole number from " + Decimal(number->low) + " to " +
                           Decimal(number->high));
            }
            number->set(o, *value);
            // The switch has no cases for these ids and its default would reject them.
            continue;
        }
        switch (id) {
            case kType:
                o.type = arg;
                // "--type=" passes getopt_long with an empty argument, so this has to be tested
                // here.
                if (o.type.empty()) return bad("--type needs a name");
                break;
            case kLink: o.linkPath = arg; break;
            case kLog: o.logPath = arg; break;
            case kControl: o.controlPath = arg; break;
            case kFault: {
                const auto fault = ParseFault(arg);
                if (!fault) return bad(std::string("unknown fault: ") + arg);
                o.conditions.faults.fault = *fault;
                break;
            }
            case kCopyMs:
            case kLateMs: {
                // Both options share the parser and the limit; the id then decides which range
                // receives the result.
                const auto range = ParseMsRange(arg, 600000);
                if (!range) return bad(OptionName(id) + " needs milliseconds, N or N-M: " + arg);
                (id == kLateMs ? o.conditions.faults.late : o.conditions.faults.copy) = *range;
                break;
            }
            case kScheduleFaults: {
                const auto faults = ParseFaultList(arg);
                if (!faults) return bad(std::string("--schedule-faults needs fault names such as silence,late: ") + arg);
                o.conditions.faults.scheduled = *faults;
                break;
            }
            case kLateRequests: {
                const auto numbers = ParseRequestNumbers(arg);
                if (!numbers) return bad(std::string("--late-requests needs request numbers from 1, such as 7,8: ") + arg);
                o.conditions.faults.lateRequests = *numbers;
                break;
            }
            case kTemperature:
            case kHumidity: {
                // A negative value works as a separate word, "--temperature -5", because a
                // required argument is taken even when it begins with a dash.
                const auto value = ParseNumber<double>(arg);
                if (!value) return bad(OptionName(id) + ": not a number: " + arg);
                (id == kTemperature ? o.conditions.temperature : o.conditions.humidity) = *value;
                break;
            }
            case kProtocol:
                // The string_view makes this compare the text; == on two char pointers would
                // compare addresses.
                if (std::string_view(arg) == "modbus") o.protocol = Protocol::Modbus;
                else if (std::string_view(arg) == "kesmar") o.protocol = Protocol::Kesmar;
                else return bad(std::string("unknown protocol: ") + arg);
                break;
            case kCommand: {
                std::string courseError;
                // Each --command goes into the same o.commands, so one command line can describe
                // several.
                if (!o.commands.Add(arg, courseError)) return bad("--command: " + courseError);
                break;
            }
            case kTiming: o.simulateTiming = true; break;
            case kAnyRate: o.anyRate = true; break;
            case kNoLineCheck: o.checkLineFormat = false; break;
            case kHelp:
                // Ends the parsing at once, without Checked, so help appears even if the options
                // before it do not fit together.
                help = true;
                error = Usage();
                return std::nullopt;
            default:
                // getopt_long's '?' ends up here, whether the name is unknown, the abbreviation
                // ambiguous or a required argument absent, as with "--baud" as the last word.
                return bad(std::string("unknown or incomplete option: ") + argv[optind - 1]);
        }
    }
    // GNU getopt_long moves plain words behind the options, so in "foo --baud 9600" the rate is
    // read first and foo is reported here.
    if (optind < argc) return bad(std::string("unexpected argument: ") + argv[optind]);
    return Checked(std::move(o), error);
}

}  // namespace ZefEmulator
