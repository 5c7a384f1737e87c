// The recent-file list: the four files opened or saved last, newest first, kept in Configurator.conf
// under [Recent File List] as File1 to File4.
#pragma once

#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr int kSize = 4;

    // Loads the list from `iniPath`; every change is written back at once. A file there that is no regular
    // one (a FIFO would hold the program up) is neither read nor written: the list lives in memory only.
    explicit RecentFileList(std::string iniPath);

    bool Stored() const { return m_stored; }
    const std::string& IniPath() const { return m_iniPath; }

    const std::vector<std::string>& Files() const { return m_files; }
    // Puts the file (made absolute) at the front; an entry of the same file moves there.
    void Add(const std::string& path);
    void Remove(int index);

private:
    void Save() const;

    std::string m_iniPath;
    bool m_stored = true;
    std::vector<std::string> m_files;
};
