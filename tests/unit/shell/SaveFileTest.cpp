/*
 * Checks saving at two levels: SaveFile::Write on bare paths, and a document's own save on top of
 * it. A failed write has to leave the earlier content as it was and add no name to the folder,
 * which is how a forgotten temporary file would show. The document tests also look at how a
 * failure is told: an interactive save shows a box and leaves the document modified, while the
 * save for the command line shows none and puts the failure into the exit status of the shared
 * AppContext.
 */
#include "DocumentFixture.h"

#include "document/SaveFile.h"

#include "model/ExitStatus.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ContainerFiles::ReadFile;
using ContainerFiles::WriteFile;

namespace {

// The names in a folder, to see that no temporary file stays behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and the result is compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type from st_mode, so the result compares directly with an octal mode
// such as 0640.
mode_t Mode(const std::string& path) {
    struct stat s {};
    stat(path.c_str(), &s);
    return s.st_mode & 07777;
}

class Saving : public DocumentFixture {};

}  // namespace

TEST(SaveFile, WritesWholeOrNotAtAll) {
    TempFolder folder;
    // A new file's mode depends on the process's umask: 0666 less 022 is the 0644 expected below,
    // whatever the shell had set.
    umask(022);
    const std::string target = folder / "a.zef";
    std::string error;

    ASSERT_TRUE(SaveFile::Write(target, "first", error)) << error;
    EXPECT_EQ(ReadFile(target), "first");
    EXPECT_EQ(Mode(target), 0644u);

    // A replaced file keeps its permissions.
    chmod(target.c_str(), 0640);
    // 0640 differs from the 0644 a new file gets under this umask, so a replacement that lost the
    // old mode would show.
    ASSERT_TRUE(SaveFile::Write(target, "second", error)) << error;
    EXPECT_EQ(ReadFile(target), "second");
    EXPECT_EQ(Mode(target), 0640u);

    // Through a link the target is replaced and the link stays.
    const std::string link = folder / "link.zef";
    fs::create_symlink(target, link);
    ASSERT_TRUE(SaveFile::Write(link, "third", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "third");
    // A link that points nowhere names the file it points at: that is made.
    const std::string dangling = folder / "dangling.zef";
    // The link's text is relative and so counts from the link's own folder, not from the working
    // directory: the file appears beside the link.
    fs::create_symlink("made.zef", dangling);
    ASSERT_TRUE(SaveFile::Write(dangling, "fourth", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadFile(folder / "made.zef"), "fourth");

    struct Case {
        const char* what;
        std::string path;
    };
    fs::create_directory(folder / "sub");
    const Case failures[] = {
        {"a folder", folder / "sub"},
        {"a missing folder", folder / "missing/a.zef"},
        {"a link into a missing folder", folder / "nowhere.zef"},
    };
    // The table above holds just the path, so the link can be made after it. Its target lies in a
    // folder that does not exist, and so cannot be made as the one of dangling.zef was.
    fs::create_symlink("missing/a.zef", folder / "nowhere.zef");
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        // The text of the previous failure would otherwise satisfy the check for a case that
        // reports nothing.
        error.clear();
        EXPECT_FALSE(SaveFile::Write(c.path, "lost", error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ReadFile(target), "third");
    EXPECT_EQ(Names(folder.Path()),
              (std::vector<std::string>{"a.zef", "dangling.zef", "link.zef", "made.zef", "nowhere.zef", "sub"}));
}

TEST_F(Saving, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
    const std::string path = folder / "kept.zef";
    WriteFile(path, "the previous configuration");
    auto doc = NewDocument(1, "12");
    // A text the file's code page cannot hold.
    doc->m_root->m_parameters[0]->m_value = "\xF0\x9F\x98\x80";
    // The value was put straight into the parameter, so the flag is set by hand; the failed save
    // must then leave it set.
    doc->SetModifiedFlag();

    EXPECT_FALSE(doc->OnSaveDocument(path));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Не удалось сохранить конфигурацию в файл \"" + path +
                  "\":\nв конфигурации есть знаки, которых нет в кодировке файла (Windows-1251)\n"
                  "Прежнее содержимое файла не изменено.");
    EXPECT_EQ(ui.boxes[0].style, Mb::IconStop);
    EXPECT_EQ(ReadFile(path), "the previous configuration");
    EXPECT_TRUE(doc->IsModified());

    // Emptied so that the count below belongs to the second save alone.
    ui.boxes.clear();
    EXPECT_FALSE(doc->OnSaveDocument(folder / "missing/a.zef"));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"ZEF10x.dat", "kept.zef"}));
}

TEST_F(Saving, TheBatchReadSavesIntoTheCommandFile) {
    struct Case {
        const char* what;
        std::string commandFile;
        bool saved;
        std::uint32_t exitStatus;
        std::string pathAfter;
    };
    fs::create_directory(folder / "sub");
    const Case cases[] = {
        {"a file", folder / "read.zef", true, 0, folder / "read.zef"},
        {"no file named: nothing to save", "", true, 0, ""},
        {"a folder: the run reports it", folder / "sub", false, ExitStatus::FileNotSaved, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDocument(1, "12");
        doc->SetModifiedFlag();
        AppContext& app = AppContext::Instance();
        // These two fields outlive a case, so each case sets both before saving.
        app.m_commandFile = c.commandFile;
        app.m_exitStatus = 0;
        ui.boxes.clear();
        EXPECT_EQ(doc->SaveToCommandLineFile(), c.saved);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(app.m_exitStatus, c.exitStatus);
        EXPECT_EQ(doc->GetPathName(), c.pathAfter);
        // An empty path means that no file was written, so there is no content to look at.
        if (!c.pathAfter.empty()) {
            EXPECT_FALSE(doc->IsModified());
            // Six bytes of head and eight letters make the 14. The head's length is passed because
            // it contains zero bytes, at which a plain literal would end.
            EXPECT_EQ(ReadFile(c.pathAfter).substr(0, 14), std::string("\xFF\xFF\x05\x00\x08\x00", 6) + "CKRN6Doc");
        }
    }
}
