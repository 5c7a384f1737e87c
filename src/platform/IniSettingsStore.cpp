#include "IniSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

struct IniSettingsStore::Files {
    QSettings user;
    QSettings machine;
    Files(const QString& userPath, const QString& machinePath)
        : user(userPath, QSettings::IniFormat), machine(machinePath, QSettings::IniFormat) {}
    QSettings& Of(Scope scope) { return scope == Scope::User ? user : machine; }
};

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string IniSettingsStore::DefaultFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("KESMAR")).toStdString();
}

IniSettingsStore::IniSettingsStore() : IniSettingsStore(DefaultFolder()) {}

IniSettingsStore::IniSettingsStore(const std::string& folder)
    : m_folder(folder), m_files(std::make_unique<Files>(Q(FilePath(Scope::User)), Q(FilePath(Scope::Machine)))) {}

IniSettingsStore::~IniSettingsStore() = default;

std::string IniSettingsStore::FilePath(Scope scope) const {
    return QDir(Q(m_folder)).filePath(scope == Scope::User ? QStringLiteral("ZEF.conf") : QStringLiteral("Devices.conf"))
        .toStdString();
}

std::string IniSettingsStore::ConfiguratorFilePath() const {
    return QDir(Q(m_folder)).filePath(QStringLiteral("Configurator.conf")).toStdString();
}

std::optional<std::string> IniSettingsStore::Read(Scope scope, const std::string& name) const {
    std::lock_guard lock(m_lock);
    QSettings& file = m_files->Of(scope);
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
    QSettings& file = m_files->Of(scope);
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
