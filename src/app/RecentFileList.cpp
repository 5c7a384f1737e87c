/*
 * Holds a short list of paths in memory and mirrors it to an INI file. The constructor fills the
 * list once, and each change that takes effect rewrites all the slots through Save. Whether the
 * file may be touched is settled at construction and asked again before each write.
 */
#include "RecentFileList.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {

const QString kSection = QStringLiteral("Recent File List");

// Slots count from zero in the code and from one in the file: Key(0) is File1, Key(3) is File4.
QString Key(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

RecentFileList::RecentFileList(std::string iniPath)
    : m_iniPath(std::move(iniPath)), m_stored(RegularFile::RegularOrAbsent(m_iniPath)) {
    if (!m_stored) return;
    QSettings ini(QString::fromStdString(m_iniPath), QSettings::IniFormat);
    ini.beginGroup(kSection);
    for (int i = 0; i < kSize; ++i) {
        const QString file = ini.value(Key(i)).toString();
        // Gaps close up: with only File1 and File3 set, File3 becomes entry 1.
        if (!file.isEmpty()) m_files.push_back(file.toStdString());
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    const std::string full = QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString();
    // Erasing before the insert keeps paths unique: adding C to A, B, C gives C, A, B.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), full), m_files.end());
    m_files.insert(m_files.begin(), full);
    if (m_files.size() > kSize) m_files.resize(kSize);
    Save();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_files.size())) return;
    m_files.erase(m_files.begin() + index);
    Save();
}

void RecentFileList::Save() const {
    if (!m_stored || !RegularFile::RegularOrAbsent(m_iniPath)) return;
    QSettings ini(QString::fromStdString(m_iniPath), QSettings::IniFormat);
    ini.beginGroup(kSection);
    // Slots past the end are removed, or a dropped entry would return at the next load.
    for (int i = 0; i < kSize; ++i) {
        if (i < static_cast<int>(m_files.size())) ini.setValue(Key(i), QString::fromStdString(m_files[i]));
        else ini.remove(Key(i));
    }
}
