#include "writing/observation_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include "platform/text_codec.h"
#include "tests/support/recording_observer.h"
#include "tests/support/start_gate.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"
#include "tests/support/write_counting_destination.h"
#include "vemox/folder_destination.h"
#include "vemox/memory_destination.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// A folder that tells `observer` the path of each file it creates, as the engine does.
class ReportingFolder final : public Destination {
public:
    ReportingFolder(const std::filesystem::path& folder, ConversionObserver& observer)
        : m_folder(folder), m_observer(observer) {}
    Creation Create(std::string_view name) override {
        Creation creation = m_folder.Create(name);
        if (creation.status == CreateStatus::Created) m_observer.OnOutputCreated(m_folder.PathOf(name));
        return creation;
    }
    std::filesystem::path PathOf(std::string_view name) const override { return m_folder.PathOf(name); }
    bool Remove(std::string_view name) override { return m_folder.Remove(name); }

private:
    FolderDestination m_folder;
    ConversionObserver& m_observer;
};

// A writer that also opens files in a folder given by its path, reporting them to `observer`.
class Writer : public CDorviObservationWriter {
public:
    explicit Writer(ConversionObserver& observer = NullObserver()) : m_observer(observer) {}

    using CDorviObservationWriter::OpenFile;
    bool OpenFile(const std::filesystem::path& folder, std::string_view project, std::string_view date,
                  std::string_view recording) {
        ReportingFolder destination(folder, m_observer);
        return OpenFile(destination, project, date, recording);
    }

private:
    ConversionObserver& m_observer;
};

#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

constexpr const char* kExampleFile = "Zelvan-Shelf test 04-03-2021 P01- run 2.txt";
constexpr std::string_view kExampleBytes =
    "04/03/2021\t10:15:30.250\r\n"
    "0\t\t\t\t\t\r\n"
    "1520\tLogo\tStart\tShelf.jpg\t\t\r\n"
    "2380\tLogo\tStop\tShelf.jpg\t\t\r\n";

bool OpenExample(Writer& writer, const std::filesystem::path& folder) {
    return writer.OpenFile(folder, "Shelf test", "04/03/2021", "P01: run 2");
}

void WriteExampleLines(Writer& writer) {
    writer.WriteOpening("04/03/2021", "10:15:30.250");
    writer.WriteStart("1520", "Logo", "Shelf.jpg", "");
    writer.WriteStop("2380", "Logo", "Shelf.jpg", "");
}

TEST(ObservationWriterTest, WorkedExampleByteForByte) {
    TempFolder folder;
    RecordingObserver observer;
    Writer writer(observer);

    ASSERT_TRUE(OpenExample(writer, folder.Path()));
    EXPECT_TRUE(writer.IsOpen());
    WriteExampleLines(writer);
    // Each line is handed to the system when it is complete, before Close.
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.HasFailed());

    EXPECT_EQ(ListFolder(folder.Path()), Names{kExampleFile});
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
    // The separator of the platform (the backslash on Windows) stands in front of the name.
    EXPECT_EQ(observer.events, Names{"output " + PathToUtf8(folder.Path()) + kSeparator + kExampleFile});
}

TEST(ObservationWriterTest, SecondOpenOfTheSameNameClosesTheFirstCompleteAndTakesTheCounter) {
    TempFolder folder;
    RecordingObserver observer;
    Writer writer(observer);

    ASSERT_TRUE(OpenExample(writer, folder.Path()));
    WriteExampleLines(writer);
    ASSERT_TRUE(OpenExample(writer, folder.Path()));
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
    writer.WriteHeader("second", "file");
    EXPECT_TRUE(writer.Close());

    const std::string second = "Zelvan-Shelf test 04-03-2021 P01- run 2(1).txt";
    EXPECT_EQ(ListFolder(folder.Path()), (Names{second, kExampleFile}));
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
    EXPECT_EQ(ReadFile(folder / second), "second\tfile\r\n");
    EXPECT_EQ(observer.events.size(), 2u);
}

TEST(ObservationWriterTest, DestructionClosesTheFileComplete) {
    TempFolder folder;
    {
        Writer writer;
        ASSERT_TRUE(OpenExample(writer, folder.Path()));
        WriteExampleLines(writer);
    }
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
}

// ---- Choosing the name ------------------------------------------------------------------------------

struct CounterCase {
    const char* what;
    Names existing;
    std::string created;
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.what; }

class CounterTest : public ::testing::TestWithParam<CounterCase> {};

// The first free of X.txt, X(1).txt, X(2).txt, ...; taken files stay byte-identical.
TEST_P(CounterTest, TakesTheFirstFreeName) {
    const CounterCase& c = GetParam();
    TempFolder folder;
    for (const std::string& name : c.existing) WriteFile(folder / name, "kept " + name + "\n");

    Writer writer;
    ASSERT_TRUE(writer.OpenFile(folder.Path(), "P", "D", "R")) << c.what;
    writer.WriteHeader("new", "file");
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ReadFile(folder / c.created), "new\tfile\r\n") << c.what;
    for (const std::string& name : c.existing) EXPECT_EQ(ReadFile(folder / name), "kept " + name + "\n") << c.what;
    EXPECT_EQ(ListFolder(folder.Path()).size(), c.existing.size() + 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterTest,
    ::testing::Values(
        CounterCase{"free", {}, "Zelvan-P D R.txt"}, CounterCase{"X", {"Zelvan-P D R.txt"}, "Zelvan-P D R(1).txt"},
        CounterCase{"X, X(1)", {"Zelvan-P D R.txt", "Zelvan-P D R(1).txt"}, "Zelvan-P D R(2).txt"},
        CounterCase{"gap", {"Zelvan-P D R.txt", "Zelvan-P D R(2).txt"}, "Zelvan-P D R(1).txt"},
        CounterCase{"only X(1)", {"Zelvan-P D R(1).txt"}, "Zelvan-P D R.txt"},
        CounterCase{"no leading zeros", {"Zelvan-P D R.txt", "Zelvan-P D R(01).txt"}, "Zelvan-P D R(1).txt"},
        CounterCase{"two digits",
                    {"Zelvan-P D R.txt", "Zelvan-P D R(1).txt", "Zelvan-P D R(2).txt", "Zelvan-P D R(3).txt",
                     "Zelvan-P D R(4).txt", "Zelvan-P D R(5).txt", "Zelvan-P D R(6).txt", "Zelvan-P D R(7).txt",
                     "Zelvan-P D R(8).txt", "Zelvan-P D R(9).txt"},
                    "Zelvan-P D R(10).txt"},
        CounterCase{"other names do not count", {"Zelvan-P D R.TXT.bak", "Zelvan-P D R (1).txt"}, "Zelvan-P D R.txt"}),
    NameFrom<&CounterCase::what>());

// Whatever holds the name (a read-only file, a folder, a link), it is left alone and the counter moves on.
TEST(ObservationWriterTest, ANameTakenInAnyFormIsLeftAloneAndSkipped) {
    TempFolder folder;
    const std::string x = "Zelvan-P D R.txt";
    std::vector<std::string> kinds = {"read-only file", "folder"};
#ifndef _WIN32
    kinds.insert(kinds.end(), {"dangling link", "link to a file", "fifo"});
#endif
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const std::filesystem::path sub = folder / kind;
        std::filesystem::create_directory(sub);
        const std::filesystem::path taken = sub / x;
        const std::filesystem::path outside = folder / (kind + " target");
        if (kind == "read-only file") {
            WriteFile(taken, "precious\r\n");
            std::filesystem::permissions(taken, std::filesystem::perms::all, std::filesystem::perm_options::remove);
        } else if (kind == "folder") {
            std::filesystem::create_directory(taken);
            WriteFile(taken / "inside.txt", "inside");
        } else if (kind == "dangling link") {
            std::filesystem::create_symlink(outside, taken);
        } else if (kind == "link to a file") {
            WriteFile(outside, "target");
            std::filesystem::create_symlink(outside, taken);
#ifndef _WIN32
        } else if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
#endif
        }

        Writer writer;
        ASSERT_TRUE(writer.OpenFile(sub, "P", "D", "R"));
        writer.WriteHeader("new", "file");
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(ReadFile(sub / "Zelvan-P D R(1).txt"), "new\tfile\r\n");

        if (kind == "read-only file") {
            EXPECT_EQ(ReadFile(taken), "precious\r\n");
            std::filesystem::permissions(taken, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        } else if (kind == "folder") {
            EXPECT_EQ(ListFolder(taken), Names{"inside.txt"});
        } else if (kind == "dangling link") {
            EXPECT_TRUE(std::filesystem::is_symlink(taken));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside)));
        } else if (kind == "link to a file") {
            EXPECT_TRUE(std::filesystem::is_symlink(taken));
            EXPECT_EQ(ReadFile(outside), "target");
        } else if (kind == "fifo") {
            EXPECT_EQ(std::filesystem::status(taken).type(), std::filesystem::file_type::fifo);
        }
    }
}

// Writers racing for one name each create their own file; none is lost or shared.
TEST(ObservationWriterTest, WritersChoosingTheSameNameAtOnceEachGetTheirOwnFile) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    TempFolder folder;
    for (int round = 0; round < kRounds; ++round) std::filesystem::create_directory(folder / std::to_string(round));

    StartGate start(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                Writer writer;
                start.ArriveAndWait();
                if (!writer.OpenFile(folder / std::to_string(round), "", "same", "name")) ++failures[t];
                writer.WriteHeader(std::to_string(t), std::to_string(round));
                if (!writer.Close()) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    for (int round = 0; round < kRounds; ++round) {
        const std::filesystem::path sub = folder / std::to_string(round);
        EXPECT_EQ(ListFolder(sub), (Names{"Zelvan-same name(1).txt", "Zelvan-same name(2).txt",
                                          "Zelvan-same name(3).txt", "Zelvan-same name.txt"}))
            << "round " << round;
        std::set<std::string> contents;
        for (const std::string& name : ListFolder(sub)) contents.insert(ReadFile(sub / name));
        std::set<std::string> expected;
        for (int t = 0; t < kThreads; ++t) expected.insert(std::to_string(t) + "\t" + std::to_string(round) + "\r\n");
        EXPECT_EQ(contents, expected) << "round " << round;
    }
}

// ---- Names that cannot be created -------------------------------------------------------------------

struct RefusedCase {
    const char* what;
    std::string part1, part2, part3;
    const char* folder;  // below the test folder
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedNameTest : public ::testing::TestWithParam<RefusedCase> {};

// OpenFile fails, creates nothing, and the file that was open before is closed complete.
TEST_P(RefusedNameTest, FailsAndCreatesNothing) {
    const RefusedCase& c = GetParam();
    TempFolder folder;
    WriteFile(folder / "plain file", "x");
    RecordingObserver observer;
    Writer writer(observer);
    ASSERT_TRUE(OpenExample(writer, folder.Path()));
    WriteExampleLines(writer);

    EXPECT_FALSE(writer.OpenFile(folder / c.folder, c.part1, c.part2, c.part3)) << c.what;
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.FailureReason().empty());
    writer.WriteRow("after", "the", "failed", "open", "");  // a closed writer writes nothing
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ListFolder(folder.Path()), (Names{kExampleFile, "plain file"}));
    EXPECT_EQ(ReadFile(folder / kExampleFile), kExampleBytes);
    EXPECT_EQ(observer.events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNameTest,
                         ::testing::Values(RefusedCase{"NUL in the first name part", "a\0b"s, "d", "r", ""},
                                           RefusedCase{"NUL in the second name part", "p", "\0"s, "r", ""},
                                           RefusedCase{"NUL in the third name part", "p", "d", "r\0"s, ""},
                                           RefusedCase{"missing folder", "p", "d", "r", "missing"},
                                           RefusedCase{"missing folders", "p", "d", "r", "missing/deeper"},
                                           RefusedCase{"folder is a file", "p", "d", "r", "plain file"},
                                           RefusedCase{"name too long", std::string(300, 'n'), "d", "r", ""}),
                         NameFrom<&RefusedCase::what>());

// ---- What reaches the file --------------------------------------------------------------------------

// Text-mode output on every platform: each LF becomes CR LF, a CR stays as it is, a TAB adds a column.
TEST(ObservationWriterTest, LineEndsInsideFields) {
    TempFolder folder;
    Writer writer;
    ASSERT_TRUE(writer.OpenFile(folder.Path(), "", "d", "r"));
    writer.WriteHeader("a\nb", "c\r");
    writer.WriteRow("1\n", "x\ry", "Start", "\r\n", "t\tu");
    writer.WriteStart("\n\n", "", "", "");
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ReadFile(folder / "Zelvan-d r.txt"),
              "a\r\nb\tc\r\r\n"
              "1\r\n\tx\ry\tStart\t\r\r\n\tt\tu\t\r\n"
              "\r\n\r\n\t\tStart\t\t\t\r\n");
}

TEST(ObservationWriterTest, BytesAreWrittenUnchanged) {
    TempFolder folder;
    Writer writer;
    ASSERT_TRUE(writer.OpenFile(folder.Path(), "", "d", "r"));
    const std::string bytes = "\xEF\xBB\xBF\x00\x1A\x7F\x80\xFF\"q\"/"s;
    writer.WriteRow(bytes, "", "", "", bytes);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFile(folder / "Zelvan-d r.txt"), bytes + "\t\t\t\t" + bytes + "\t\r\n");
}

// Default views carry no data pointer at all; they are empty fields like any other.
TEST(ObservationWriterTest, EmptyViewsWithoutData) {
    TempFolder folder;
    Writer writer;
    const std::string_view none;
    ASSERT_TRUE(writer.OpenFile(folder.Path(), none, none, none));
    writer.WriteHeader(none, none);
    writer.WriteRow(none, none, none, none, none);
    writer.WriteStop(none, none, none, none);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFile(folder / "Zelvan- .txt"), "\t\r\n\t\t\t\t\t\r\n\t\tStop\t\t\t\r\n");
}

TEST(ObservationWriterTest, WritesOnAClosedWriterWriteNothing) {
    TempFolder folder;
    Writer writer;
    EXPECT_TRUE(writer.Close());  // never opened: nothing failed
    writer.WriteHeader("before", "open");
    writer.WriteRow("before", "", "", "", "");
    writer.WriteStart("before", "", "", "");
    EXPECT_TRUE(ListFolder(folder.Path()).empty());

    ASSERT_TRUE(writer.OpenFile(folder.Path(), "", "d", "r"));
    writer.WriteHeader("h", "t");
    EXPECT_TRUE(writer.Close());
    writer.WriteStop("after", "close", "", "");
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ReadFile(folder / "Zelvan-d r.txt"), "h\tt\r\n");
    EXPECT_FALSE(writer.HasFailed());
}

// A folder that already ends in the separator gets no second one.
TEST(ObservationWriterTest, FolderEndingInTheSeparator) {
    TempFolder folder;
    RecordingObserver observer;
    Writer writer(observer);
    const std::filesystem::path withSeparator(folder.Path().native() + PathFromUtf8(kSeparator).native());

    ASSERT_TRUE(writer.OpenFile(withSeparator, "", "d", "r"));
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ListFolder(folder.Path()), Names{"Zelvan-d r.txt"});
    EXPECT_EQ(observer.events, Names{"output " + PathToUtf8(folder.Path()) + kSeparator + "Zelvan-d r.txt"});
}

// The folder is used as it stands, whatever letters it holds (accented and CJK ones, and on POSIX the
// characters that are replaced in the name); accented and CJK name parts reach the file system as such.
TEST(ObservationWriterTest, FolderIsJoinedAsItStands) {
    std::vector<std::string> folders = {"Résultats-観察", "a b.c"};
#ifndef _WIN32
    folders.push_back("odd:name\\x|*?\"<>");
#endif
    for (const std::string& name : folders) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::filesystem::path destination = folder / name;
        std::filesystem::create_directory(destination);
        Writer writer;

        ASSERT_TRUE(writer.OpenFile(destination, "Étude", "04/03/2021", "観察 1"));
        WriteExampleLines(writer);
        EXPECT_TRUE(writer.Close());

        EXPECT_EQ(ListFolder(folder.Path()), Names{name});
        EXPECT_EQ(ListFolder(destination), Names{"Zelvan-Étude 04-03-2021 観察 1.txt"});
        EXPECT_EQ(ReadFile(destination / PathFromUtf8("Zelvan-Étude 04-03-2021 観察 1.txt")), kExampleBytes);
    }
}

// Bytes that are not UTF-8: unchanged on POSIX, read as Windows-1252 on Windows.
TEST(ObservationWriterTest, HighBytesInNameParts) {
    TempFolder folder;
    Writer writer;
    ASSERT_TRUE(writer.OpenFile(folder.Path(), "Jos\xE9", "\x80", "\xC3\xA9\xFF"));
    EXPECT_TRUE(writer.Close());
#ifdef _WIN32
    EXPECT_EQ(ListFolder(folder.Path()), Names{"Zelvan-José € éÿ.txt"});
#else
    const std::string name = "Zelvan-Jos\xE9 \x80 \xC3\xA9\xFF.txt";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / name));
    EXPECT_EQ(ListFolder(folder.Path()).size(), 1u);
#endif
}

// Control characters are not replaced: POSIX takes them into the name, Windows refuses the name.
TEST(ObservationWriterTest, ControlCharactersReachTheFileSystem) {
    TempFolder folder;
    Writer writer;
#ifdef _WIN32
    EXPECT_FALSE(writer.OpenFile(folder.Path(), "a\x01", "d", "r"));
    EXPECT_TRUE(ListFolder(folder.Path()).empty());
#else
    ASSERT_TRUE(writer.OpenFile(folder.Path(), "a\x01\t", "d", "r"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ListFolder(folder.Path()), Names{"Zelvan-a\x01\t d r.txt"});
#endif
}

#ifndef _WIN32
// A write that really fails (the file-size limit of a child process) is reported by Close and HasFailed,
// also after a later file was opened, and what was written stays.
TEST(ObservationWriterTest, AFailedWriteIsReported) {
    TempFolder folder;
    constexpr rlim_t kLimit = 4096;
    const std::string field(100, 'x');

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        int faults = 0;
        Writer writer;
        if (!writer.OpenFile(folder.Path(), "", "limit", "one")) ::_exit(101);
        writer.WriteRow("0", "", "", "", "");
        if (writer.HasFailed()) faults |= 1;  // a small write fits
        for (int i = 0; i < 100; ++i) writer.WriteStart(std::to_string(i), field, "", "");
        if (!writer.HasFailed()) faults |= 2;
        if (writer.FailureReason().empty()) faults |= 4;
        if (!writer.OpenFile(folder.Path(), "", "limit", "two")) faults |= 8;
        writer.WriteHeader("fits", "");
        if (writer.Close()) faults |= 16;  // the first file's failure still counts
        if (writer.IsOpen()) faults |= 32;
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string first = ReadFile(folder / "Zelvan-limit one.txt");
    EXPECT_EQ(first.size(), kLimit);
    EXPECT_EQ(first.substr(0, 9), "0\t\t\t\t\t\r\n0");
    EXPECT_EQ(ReadFile(folder / "Zelvan-limit two.txt"), "fits\t\r\n");
}
#endif

// ---- Counters within one conversion -----------------------------------------------------------------

// Counts the names a destination is asked for, to show that the search for a free name does not start
// over from the plain name every time.
class CountingDestination final : public Destination {
public:
    Creation Create(std::string_view name) override {
        ++attempts;
        return memory.Create(name);
    }
    std::filesystem::path PathOf(std::string_view name) const override { return memory.PathOf(name); }
    bool Remove(std::string_view name) override { return memory.Remove(name); }

    MemoryDestination memory;
    std::size_t attempts = 0;
};

// A source that goes back and forth between two recordings: each file of a name goes on from the
// counter its name had last, so the work per file stays the same however many came before.
TEST(ObservationWriterTest, ComingBackToANameGoesOnFromItsLastCounter) {
    CountingDestination destination;
    Writer writer;
    constexpr int kSwitches = 2000;
    for (int i = 0; i < kSwitches; ++i) {
        for (const char* recording : {"A", "B"}) {
            ASSERT_TRUE(writer.OpenFile(destination, "", "d", recording));
            writer.WriteHeader(recording, std::to_string(i));
        }
    }
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(destination.memory.Files().size(), 2u * kSwitches);
    // One try per file, and one more for each name's second file, which finds its plain name taken.
    EXPECT_EQ(destination.attempts, 2u * kSwitches + 2u);
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d A.txt"), "A\t0\r\n");
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d B(1999).txt"), "B\t1999\r\n");
}

// Names that others take in the meantime are still skipped, since every creation stays exclusive; a
// new conversion (a new writer) starts again from the plain name.
TEST(ObservationWriterTest, NamesTakenByOthersBetweenTwoFilesAreSkipped) {
    MemoryDestination destination;
    destination.Add("Zelvan-d A(1).txt", "theirs");
    {
        Writer writer;
        ASSERT_TRUE(writer.OpenFile(destination, "", "d", "A"));  // A.txt
        destination.Add("Zelvan-d A(2).txt", "theirs too");
        ASSERT_TRUE(writer.OpenFile(destination, "", "d", "A"));  // not A(1) nor A(2): A(3)
        destination.Remove("Zelvan-d A.txt");                     // freed, but this writer has moved on
        ASSERT_TRUE(writer.OpenFile(destination, "", "d", "A"));  // A(4)
        EXPECT_TRUE(writer.Close());
    }
    Writer next;
    ASSERT_TRUE(next.OpenFile(destination, "", "d", "A"));  // a new conversion finds the freed plain name
    EXPECT_TRUE(next.Close());
    EXPECT_EQ(destination.CreatedNames(),
              (Names{"Zelvan-d A.txt", "Zelvan-d A(3).txt", "Zelvan-d A(4).txt", "Zelvan-d A.txt"}));
    EXPECT_EQ(destination.Files().at("Zelvan-d A(1).txt"), "theirs");
    EXPECT_EQ(destination.Files().at("Zelvan-d A(2).txt"), "theirs too");
}

// The folder on disk and the folder in memory choose the same names.
TEST(ObservationWriterTest, MemoryAndDiskChooseTheSameNames) {
    TempFolder folder;
    MemoryDestination memory;
    for (const char* taken : {"Zelvan-P D R.txt", "Zelvan-P D R(2).txt"}) {
        WriteFile(folder / taken, "kept");
        memory.Add(taken, "kept");
    }
    Writer onDisk;
    Writer inMemory;
    for (const char* recording : {"R", "S", "R", "R"}) {
        ASSERT_TRUE(onDisk.OpenFile(folder.Path(), "P", "D", recording));
        ASSERT_TRUE(inMemory.OpenFile(memory, "P", "D", recording));
        onDisk.WriteOpening(recording, "t");
        inMemory.WriteOpening(recording, "t");
    }
    EXPECT_TRUE(onDisk.Close());
    EXPECT_TRUE(inMemory.Close());
    std::map<std::string, std::string> onDiskFiles;
    for (const std::string& name : ListFolder(folder.Path())) onDiskFiles[name] = ReadFile(folder / name);
    EXPECT_EQ(onDiskFiles, memory.Files());
}

// Lines formatted apart are in the file once WriteLines returns, the very bytes that writing them line by
// line gives (an LF inside a field as CR LF included), whether each field comes whole or in pieces; a
// closed writer writes nothing.
TEST(ObservationWriterTest, LinesFormattedApartAreTheBytesOfLineByLine) {
    MemoryDestination destination;
    Writer writer;
    ASSERT_TRUE(writer.OpenFile(destination, "", "d", "apart"));
    Writer reference;
    ASSERT_TRUE(reference.OpenFile(destination, "", "d", "line by line"));
    const std::string field(1000, 'x');
    ObservationLines lines;
    ObservationLines inPieces;
    lines.AddHeader("date", "time");
    inPieces.AddHeader("date", "time");
    reference.WriteHeader("date", "time");
    for (int i = 0; i < 300; ++i) {  // more than 256 KB, in one write
        const std::string time = std::to_string(i);
        const std::string name = i % 2 == 0 ? field : "a\nb";
        lines.AddRow(time, name, i % 3 == 0 ? "Start" : "Stop", "m", "");
        reference.WriteRow(time, name, i % 3 == 0 ? "Start" : "Stop", "m", "");
        // The name cut anywhere (the LF at a piece's end or start too), empty pieces, a field of none.
        const std::string_view whole = name;
        const std::size_t cut = static_cast<std::size_t>(i) % (name.size() + 1);
        inPieces.AddRowOfPieces({time}, {whole.substr(0, cut), "", whole.substr(cut)},
                                {i % 3 == 0 ? "St" : "Sto", i % 3 == 0 ? "art" : "p"}, {"m"}, {});
    }
    EXPECT_EQ(inPieces.Bytes(), lines.Bytes());
    writer.WriteLines(lines);
    EXPECT_EQ(destination.Files().at("Zelvan-d apart.txt"), destination.Files().at("Zelvan-d line by line.txt"));
    EXPECT_TRUE(destination.Files().at("Zelvan-d apart.txt").starts_with("date\ttime\r\n0\t"));
    EXPECT_NE(destination.Files().at("Zelvan-d apart.txt").find("1\ta\r\nb\tStop\tm\t\t\r\n"), std::string::npos);

    EXPECT_TRUE(writer.Close());
    writer.WriteLines(lines);
    EXPECT_EQ(destination.Files().at("Zelvan-d apart.txt"), destination.Files().at("Zelvan-d line by line.txt"));
}

// A row written by its caller, its cells copied in whole blocks that run past them, gives the bytes of
// the same pieces searched for LF, whatever their lengths.
TEST(ObservationWriterTest, RowsWrittenInBlocksGiveTheSameLines) {
    static constexpr std::size_t kBlock = ObservationLines::kBlockRoom;
    // Cells are taken from this text, with a block readable past each.
    const std::string text =
        "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" + std::string(kBlock, '?');
    ObservationLines searched;
    ObservationLines inBlocks;
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string_view cell = std::string_view(text).substr(size % 7, size);
        const std::string_view other = std::string_view(text).substr(40 - size % 23, size % 23);
        searched.AddRowOfPieces({cell}, {other, " - ", cell}, {"Start"}, {}, {"X=", other, " Y=", cell});
        inBlocks.AddRowWrittenBy(3 * cell.size() + 2 * other.size() + 18, [&](char* at) {
            const auto putCell = [&at](std::string_view bytes) {
                std::memcpy(at, bytes.data(), std::max(bytes.size(), kBlock));
                at += bytes.size();
            };
            const auto putText = [&at](std::string_view bytes) {
                std::memcpy(at, bytes.data(), bytes.size());
                at += bytes.size();
            };
            putCell(cell);
            putText("\t");
            putCell(other);
            putText(" - ");
            putCell(cell);
            putText("\tStart\t\tX=");
            putCell(other);
            putText(" Y=");
            putCell(cell);
            putText("\t");
            return at;
        });
    }
    EXPECT_EQ(inBlocks.Bytes(), searched.Bytes());
    EXPECT_TRUE(inBlocks.Bytes().starts_with("\t - \tStart\t\tX= Y=\t\r\nb\t"));
}

// The lines of one source row, held, go in one write; none is lost: opening the next file hands the
// held lines to the file before, and closing hands what is held.
TEST(ObservationWriterTest, HeldLinesGoInOneWriteAndStayInTheirFile) {
    WriteCountingDestination destination;
    Writer writer;
    writer.HoldLines();
    ASSERT_TRUE(writer.OpenFile(destination, "", "d", "a"));
    writer.WriteOpening("d", "t");
    writer.WriteStart("1", "x", "", "");
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d a.txt"), "");
    writer.HandHeldLines();
    EXPECT_EQ(destination.writes, 1u);
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d a.txt"), "d\tt\r\n0\t\t\t\t\t\r\n1\tx\tStart\t\t\t\r\n");

    writer.HoldLines();
    writer.WriteStop("2", "x", "", "");
    ASSERT_TRUE(writer.OpenFile(destination, "", "d", "b"));
    writer.WriteOpening("d", "u");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(destination.writes, 3u);
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d a.txt"),
              "d\tt\r\n0\t\t\t\t\t\r\n1\tx\tStart\t\t\t\r\n2\tx\tStop\t\t\t\r\n");
    EXPECT_EQ(destination.memory.Files().at("Zelvan-d b.txt"), "d\tu\r\n0\t\t\t\t\t\r\n");
}

// A destination that fills up: the write fails, the writer says why, and what was written stays.
TEST(ObservationWriterTest, AFullMemoryDestinationFailsTheWrite) {
    MemoryDestination destination;
    Writer writer;
    ASSERT_TRUE(writer.OpenFile(destination, "", "d", "r"));
    destination.LimitWrites(20);
    writer.WriteOpening("date", "time");  // 11 + 8 bytes fit
    EXPECT_FALSE(writer.HasFailed());
    writer.WriteStart("1", "a", "", "");
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_EQ(writer.FailureReason(), "writing the observation file failed: No space left on device");
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(destination.Files().at("Zelvan-d r.txt"), "date\ttime\r\n0\t\t\t\t\t\r\n");
}

}  // namespace
}  // namespace vemox::test
