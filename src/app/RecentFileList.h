// The recent-file list: the four files opened or saved last, newest first, kept in Configurator.conf
// under [Recent File List] as File1 to File4.
#pragma once

#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr int kSize = 4;

    // Loads the list from `iniPath`; every change is written back at once.
    explicit RecentFileList(std::string iniPath);

    const std::vector<std::string>& Files() const { return m_files; }
    // Puts the file (made absolute) at the front; an entry of the same file moves there.
    void Add(const std::string& path);
    void Remove(int index);

private:
    void Save() const;

    std::string m_iniPath;
    std::vector<std::string> m_files;
};
