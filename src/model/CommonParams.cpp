/*
 * Fills a parameter group with the program version, the legal notice and the kernel's description.
 * InitParameters also copies the version texts into the application context and writes the family
 * and version to the machine-wide settings, so calling it has effects beyond this object.
 */
#include "CommonParams.h"

#include "AppContext.h"
#include "Text.h"

#include "Version.h"

#include <sys/utsname.h>

namespace Elements {

namespace {
constexpr const char* kKindName = "Сервисные параметры программы";
// One, two and three spaces: the names look alike but differ.
constexpr const char* kVersionName = " ";
constexpr const char* kCopyrightName = "  ";
constexpr const char* kSystemName = "   ";
// The device family this program registers under in the machine-wide settings.
constexpr const char* kRegisteredFamily = "QVP01";
}  // namespace

CommonParams::CommonParams() { m_name = kKindName; }

std::string CommonParams::GetKindName() const { return kKindName; }

std::string CommonParams::OperatingSystemText() {
    utsname system{};
    if (uname(&system) != 0) return {};
    return std::string(system.sysname) + " " + system.release + " " + system.machine;
}

void CommonParams::InitParameters() {
    ObjectWithParameters::InitParameters();
    auto add = [this](const char* name, const char* comment) {
        auto p = std::make_unique<Parameter>(name);
        p->m_comment = comment;
        p->m_editable = 0;
        p->m_attributes = 0;
        m_parameters.push_back(std::move(p));
        // The pointer stays valid while the list grows, since growing moves only the smart
        // pointers.
        return m_parameters.back().get();
    };
    Parameter* version = add(kVersionName, "Версия");
    Parameter* copyright = add(kCopyrightName, "Копирайт");
    Parameter* system = add(kSystemName, "Операционная система");

    AppContext& app = AppContext::Instance();
    SettingsStore& settings = app.Settings();
    app.m_productName = Version::ProductName;
    settings.Write(SettingsStore::Scope::Machine, "name", kRegisteredFamily);
    app.m_fileVersion = Text::ReplaceAll(Version::FileVersion, ", ", ".");
    version->SetValueText(app.m_fileVersion);
    settings.Write(SettingsStore::Scope::Machine, "version", app.m_fileVersion);
    app.m_legalNotice = Version::LegalNotice;
    copyright->SetValueText(app.m_legalNotice);

    std::string os = OperatingSystemText();
    if (!os.empty()) system->SetValueText(os);
    // Comes last, so that the values set above do not count as changes.
    ClearChangeFlags();
}

}  // namespace Elements
