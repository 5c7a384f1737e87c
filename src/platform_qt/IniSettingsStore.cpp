#include "IniSettingsStore.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// QSettings reads its file as soon as it is made, and at every sync: a FIFO there would hold the program
// up. A file that is no regular one is never read nor written; the values it would hold are missing.
std::unique_ptr<QSettings> OpenIni(const std::string& path) {
    if (!RegularFile::RegularOrAbsent(path)) return nullptr;
    return std::make_unique<QSettings>(Q(path), QSettings::IniFormat);
}

}  // namespace

struct IniSettingsStore::Files {
    std::string userPath, machinePath;
    std::unique_ptr<QSettings> user, machine;
    Files(const std::string& userFile, const std::string& machineFile)
        : userPath(userFile), machinePath(machineFile), user(OpenIni(userFile)), machine(OpenIni(machineFile)) {}
    // Null when the file is no regular one (now, or since it was first looked at).
    QSettings* Of(Scope scope) {
        const bool isUser = scope == Scope::User;
        QSettings* file = (isUser ? user : machine).get();
        return file && RegularFile::RegularOrAbsent(isUser ? userPath : machinePath) ? file : nullptr;
    }
};

std::string IniSettingsStore::DefaultFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("KESMAR")).toStdString();
}

IniSettingsStore::IniSettingsStore() : IniSettingsStore(DefaultFolder()) {}

IniSettingsStore::IniSettingsStore(const std::string& folder)
    : m_folder(folder), m_files(std::make_unique<Files>(FilePath(Scope::User), FilePath(Scope::Machine))) {}

IniSettingsStore::~IniSettingsStore() = default;

std::string IniSettingsStore::FilePath(Scope scope) const {
    return QDir(Q(m_folder)).filePath(scope == Scope::User ? QStringLiteral("ZEF.conf") : QStringLiteral("Devices.conf"))
        .toStdString();
}

std::string IniSettingsStore::ConfiguratorFilePath() const {
    return QDir(Q(m_folder)).filePath(QStringLiteral("Configurator.conf")).toStdString();
}

std::vector<std::string> IniSettingsStore::UnusableFiles() const {
    std::vector<std::string> files;
    if (!m_files->user) files.push_back(m_files->userPath);
    if (!m_files->machine) files.push_back(m_files->machinePath);
    return files;
}

std::optional<std::string> IniSettingsStore::Read(Scope scope, const std::string& name) const {
    std::lock_guard lock(m_lock);
    QSettings* ini = m_files->Of(scope);
    if (!ini) return std::nullopt;
    QSettings& file = *ini;
    // Another instance of the program may have written since.
    file.sync();
    const QVariant value = file.value(Q(name));
    if (!value.isValid()) return std::nullopt;
    // An unquoted comma in a hand-edited file makes a list of the text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

bool IniSettingsStore::Write(Scope scope, const std::string& name, const std::string& value) {
    std::lock_guard lock(m_lock);
    QSettings* ini = m_files->Of(scope);
    if (!ini) return false;
    QSettings& file = *ini;
    const QString key = Q(name);
    const QString text = Q(value);
    // Every run stores the same settings again at its start and end, and each store would rewrite the
    // whole file. A value the file already holds is left as it is; what counts is the file as it is now
    // (as far as its size and time tell a change), not as this instance read it.
    file.sync();
    const QVariant stored = file.value(key);
    if (file.status() == QSettings::NoError && stored.typeId() == QMetaType::QString && stored.toString() == text)
        return true;
    file.setValue(key, text);
    file.sync();
    return file.status() == QSettings::NoError;
}
