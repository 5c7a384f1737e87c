#include "view/export/HtmlExport.h"
#include "view/export/HtmlExportCommand.h"

#include "descriptions/ContainerFiles.h"
#include "descriptions/TempFolder.h"
#include "fakes/RecordingUserInterface.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

// A home of its own, so the documents folder is <home>/Documents.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
        setenv("HOME", m_home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    }
    void TearDown() override {
        // Unset first: m_saved holds only variables that existed, so one that was absent before
        // the test ends up absent again.
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    }

    std::string Documents() const { return m_home / "Documents"; }
    QString Export(bool opens = true) {
        return HtmlExport::ExportParameterList(nullptr, 1, [this, opens](const QUrl& url) {
            m_opened = url;
            return opens;
        });
    }

    TempFolder m_home;
    ScopedUserInterface m_scopedUi;
    std::optional<QUrl> m_opened;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

}  // namespace

TEST_F(ExportCommand, WritesTheListIntoTheDocumentsFolderAndOpensIt) {
    const std::string path = Documents() + "/parlist.html";
    // Built with the same arguments as in Export(), so the comparison covers how the page reaches
    // the file, not what it says.
    const std::string page = HtmlExport::EncodeForFile(HtmlExport::BuildParameterList(nullptr, 1));
    for (int run = 0; run < 2; ++run) {  // the second run replaces the first file
        SCOPED_TRACE(run);
        // Longer than the page, so leftovers of the old text would show up in the comparison.
        if (run == 1) ContainerFiles::WriteFile(path, "an older list that is much longer than the new one" + page);
        EXPECT_EQ(Export().toStdString(), path);
        EXPECT_EQ(ContainerFiles::ReadFile(path), page);
        ASSERT_TRUE(m_opened.has_value());
        EXPECT_EQ(m_opened->toLocalFile().toStdString(), path);
        // Otherwise the second run would pass on the URL recorded by the first.
        m_opened.reset();
    }
    EXPECT_TRUE(m_scopedUi.ui.boxes.empty());
}

// Without a program for HTML pages nothing opens: the person is told where the list went.
TEST_F(ExportCommand, WithoutAProgramForThePageItsPlaceIsTold) {
    const std::string path = Documents() + "/parlist.html";
    EXPECT_EQ(Export(false).toStdString(), path);
    EXPECT_TRUE(m_opened.has_value());
    ASSERT_EQ(m_scopedUi.ui.boxes.size(), 1u);
    EXPECT_NE(m_scopedUi.ui.boxes[0].text.find(path), std::string::npos) << m_scopedUi.ui.boxes[0].text;
    EXPECT_EQ(m_scopedUi.ui.boxes[0].style & 0xF0, Mb::IconInformation);
}

TEST_F(ExportCommand, AFileThatCannotBeWrittenIsReportedAndNotOpened) {
    // A regular file in the folder's place makes the write fail even for root.
    ContainerFiles::WriteFile(Documents(), "a file where the folder should be");
    EXPECT_TRUE(Export().isEmpty());
    EXPECT_FALSE(m_opened.has_value());
    ASSERT_EQ(m_scopedUi.ui.boxes.size(), 1u);
    EXPECT_TRUE(m_scopedUi.ui.boxes[0].text.starts_with("Не удалось записать файл " + Documents() + "/parlist.html"))
        << m_scopedUi.ui.boxes[0].text;
    EXPECT_EQ(ContainerFiles::ReadFile(Documents()), "a file where the folder should be");
}

TEST_F(ExportCommand, AReadOnlyFolderIsReportedAsAccessDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    std::filesystem::create_directories(Documents());
    std::filesystem::permissions(Documents(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_TRUE(Export().isEmpty());
    // Restored before the ASSERT, which leaves the function on failure.
    std::filesystem::permissions(Documents(), std::filesystem::perms::owner_all);
    ASSERT_EQ(m_scopedUi.ui.boxes.size(), 1u);
    EXPECT_EQ(m_scopedUi.ui.boxes[0].text, "Доступ к " + Documents() + "/parlist.html запрещен.");
    EXPECT_FALSE(m_opened.has_value());
}
