/*
 * Runs the packer as a child process on containers in temporary folders and checks it from
 * outside, by exit code, printed text and the bytes left in the container. Zefpack() builds a
 * shell command, collects the output and returns both results in a ToolRun. The sources are UTF-8
 * literals, so conversion to the container's code page and back is part of what is tested.
 */
#include "ContainerFiles.h"
#include "TempFolder.h"

#include "model/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace ContainerFiles;

namespace {

// exitCode stays -1 when the command could not be started or did not exit normally; output holds
// stdout and stderr together.
struct ToolRun {
    int exitCode;
    std::string output;
};

ToolRun Zefpack(std::initializer_list<std::string> args) {
    // A run that hangs ends as a failure of its test, not of the suite.
    std::string command = std::string("timeout 30 '") + ZEFPACK + "'";
    // Single quotes keep spaces in a path within one argument. An argument must not contain a
    // single quote itself, as that would end the quoting.
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>&1";
    ToolRun run{-1, {}};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appending by count keeps zero bytes and text in any encoding exactly as printed.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

}  // namespace

TEST(Zefpack, StoresUtf8SourcesAsCodePage1251WithLineFeeds) {
    TempFolder folder;
    const std::string container = folder / "ZEF10x.dat";
    // This source has a byte order mark and CR LF line ends; the stored text is expected without
    // the mark and with bare LF.
    WriteFile(folder / "zef10.tree", "\xEF\xBB\xBFroot Прибор 1 0 0\r\n; «ЗЕФ» №1\r\n");
    WriteFile(folder / "zef100.tree", "root Пусто 1 0 0\n");

    ToolRun store = Zefpack({"store", "--from-utf8", container, folder / "zef10.tree", folder / "zef100.tree"});
    ASSERT_EQ(store.exitCode, 0) << store.output;
    auto packed = ReadRaw(container, "zef10.tree");
    ASSERT_TRUE(packed);
    EXPECT_EQ(Inflate(*packed, 100).value_or("damaged"),
              Text::Utf8ToCp1251("root Прибор 1 0 0\n; «ЗЕФ» №1\n").value());

    ToolRun list = Zefpack({"list", container});
    EXPECT_EQ(list.exitCode, 0);
    // Either listing order passes, so the test does not depend on how the container arranges its
    // streams.
    EXPECT_TRUE(list.output == "zef10.tree\nzef100.tree\n" || list.output == "zef100.tree\nzef10.tree\n")
        << list.output;

    ToolRun extract = Zefpack({"extract", "--to-utf8", container, "zef100.tree"});
    EXPECT_EQ(extract.exitCode, 0);
    EXPECT_EQ(extract.output, "root Пусто 1 0 0\n");
}

TEST(Zefpack, RefusesWhatTheContainerCannotHoldAndKeepsIt) {
    TempFolder folder;
    const std::string container = folder / "ZEF10x.dat";
    WriteFile(folder / "zef10.tree", "root Прибор 1 0 0\n");
    ASSERT_EQ(Zefpack({"store", "--from-utf8", container, folder / "zef10.tree"}).exitCode, 0);
    const std::string before = ReadFile(container);

    // These characters have no code in code page 1251. They stand on the second line, which the
    // error text must name, and the container must stay byte for byte as it was.
    WriteFile(folder / "zef10.tree", "root Прибор 1 0 0\n; 日本\n");
    ToolRun store = Zefpack({"store", "--from-utf8", container, folder / "zef10.tree"});
    EXPECT_EQ(store.exitCode, 1);
    EXPECT_NE(store.output.find("line 2"), std::string::npos) << store.output;
    EXPECT_EQ(ReadFile(container), before);

    // Exit code 1 means that the request failed, here for a name not stored; 2 means that the
    // command itself is unknown.
    EXPECT_EQ(Zefpack({"extract", container, "zef100.tree"}).exitCode, 1);
    EXPECT_EQ(Zefpack({"bogus"}).exitCode, 2);
}

TEST(Zefpack, AContainerPathThatNamesNoRegularFileFailsAtOnce) {
    TempFolder folder;
    const std::string fifo = folder / "ZEF10x.dat";
    // Opening a FIFO for reading normally blocks until a writer appears. A tool that waited here
    // would be ended by timeout with status 124, so expecting 1 also proves that it did not hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* command : {"list", "extract"}) {
        SCOPED_TRACE(command);
        ToolRun run = std::string(command) == "list" ? Zefpack({command, fifo}) : Zefpack({command, fifo, "zef10.tree"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
    }
}

TEST(Zefpack, TheBuiltContainerHoldsTheFourDescriptions) {
#ifdef ZEF_SHIPPED_CONTAINER
    ToolRun list = Zefpack({"list", ZEF_SHIPPED_CONTAINER});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // The line feed in each name makes the match run to the end of a listed line.
    for (const char* name : {"zef10.tree\n", "zef100.tree\n", "zef10old.tree\n", "zef100old.tree\n"})
        EXPECT_NE(list.output.find(name), std::string::npos) << name;
#else
    GTEST_SKIP() << "the description texts are not all in descriptions/";
#endif
}
