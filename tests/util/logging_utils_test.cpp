// Logger set-up. The test launcher points QUILLAN_LOG_DIR at a private
// directory of the build tree.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>

#include <log4cpp/Priority.hh>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

using namespace quillan;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Sets up loggers, writes through them and reads the files back to see what arrived. Standard
// output and error are captured around the set-up calls, since the path line and the warning are
// printed there. Categories last as long as the process and are found by name, so the tests use
// names of their own. The library's output stream is shared by the whole process too, and tests
// that change it put std::cout back. The last test passes a mutex to the locked writers and reads
// their behaviour from its state.
std::string log_file(const std::string& name) {
    return get_log_directory() + "/" + name;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(LogDirectory, ComesFromTheEnvironment) {
    const char* dir = std::getenv("QUILLAN_LOG_DIR");
    // A variable that is set but empty counts as not set.
    if (!dir || !*dir)
        GTEST_SKIP() << "QUILLAN_LOG_DIR is not set (run through ctest)";
    EXPECT_EQ(get_log_directory(), dir);
}

TEST(SetupLogger, WritesInfoButNotDebugAndTruncates) {
    const std::string path = log_file("util_test_levels.log");
    // The old line must be on disk before set-up, or there would be nothing to show that the file
    // was truncated.
    quillan::test::write_file(path, "left over from an earlier run\n");
    CaptureStdout();
    log4cpp::Category& cat = setup_logger("util_test_levels.log", "util_test_levels");
    EXPECT_EQ(GetCapturedStdout(), "log path: " + path + "\n");
    EXPECT_EQ(cat.getName(), "util_test_levels");
    // Without additivity, messages do not travel on to the appenders of parent categories.
    EXPECT_FALSE(cat.getAdditivity());
    // log4cpp's numbers grow as severity falls: INFO is 600 and passes, ERROR is 300 and passes,
    // DEBUG is 700 and is dropped.
    EXPECT_EQ(cat.getPriority(), 600);
    cat.debug("hidden debug line");
    cat.info("shown info line");
    cat.error("shown error line");
    const std::string contents = quillan::test::read_file(path);
    EXPECT_FALSE(contains(contents, "left over"));
    EXPECT_FALSE(contains(contents, "hidden debug line"));
    EXPECT_TRUE(contains(contents, "INFO util_test_levels : shown info line"));
    EXPECT_TRUE(contains(contents, "shown error line"));
    // Asking log4cpp for the name gives the same object, so code elsewhere can reach the logger
    // without the returned reference.
    EXPECT_EQ(&log4cpp::Category::getInstance("util_test_levels"), &cat);
}

// The library's lines go where its user chooses: standard output until then,
// another stream, or nowhere.
TEST(LibraryOutput, StandardOutputAnotherStreamOrNone) {
    EXPECT_EQ(&library_output(), &std::cout);
    std::ostringstream chosen;
    set_library_output(&chosen);
    CaptureStdout();
    setup_logger("util_test_chosen.log", "util_test_chosen");
    library_output() << "line" << std::endl;
    // A null pointer silences the library, yet library_output() must still return a stream that
    // can be written to, as the next lines do.
    set_library_output(nullptr);
    // Silencing covers only the library's own lines; the log file is still opened and written.
    setup_logger("util_test_silenced.log", "util_test_silenced").info("logged all the same");
    library_output() << "nowhere" << std::endl;
    set_library_output(&std::cout);
    library_output() << "back" << std::endl;
    // The capture spans all three choices, so anything sent to the wrong place before "back" would
    // show up here.
    EXPECT_EQ(GetCapturedStdout(), "back\n");
    EXPECT_EQ(chosen.str(), "log path: " + log_file("util_test_chosen.log") + "\nline\n");
    EXPECT_TRUE(contains(quillan::test::read_file(log_file("util_test_silenced.log")), "logged all the same"));
}

// The library's own components set up their loggers when it is loaded, before
// its user can choose: the file is opened, and "log path: " printed, when the
// first message is written.
TEST(SetupDeferredLogger, OpensItsFileAtTheFirstMessage) {
    const std::string path = log_file("util_test_deferred.log");
    quillan::test::write_file(path, "left over from an earlier run\n");
    CaptureStdout();
    log4cpp::Category& cat = setup_deferred_logger("util_test_deferred.log", "util_test_deferred");
    // The category's priority drops this before an appender sees it, so it does not count as the
    // first message.
    cat.debug("below the priority: no file yet");
    EXPECT_EQ(GetCapturedStdout(), "");
    // The old text is still there, which shows that the file has been neither opened nor
    // truncated.
    EXPECT_EQ(quillan::test::read_file(path), "left over from an earlier run\n");
    EXPECT_FALSE(cat.getAdditivity());
    EXPECT_EQ(cat.getPriority(), 600);

    // The stream is changed between set-up and first message: the path line must go to the stream
    // in force when the file is opened, not the one at set-up.
    std::ostringstream chosen;
    set_library_output(&chosen);
    cat.info("first");
    cat.warn("second");
    // chosen is a local, so the library must stop pointing at it before the test returns.
    set_library_output(&std::cout);
    // An exact match: two messages were written, but the path is announced once.
    EXPECT_EQ(chosen.str(), "log path: " + path + "\n");
    const std::string contents = quillan::test::read_file(path);
    EXPECT_FALSE(contains(contents, "left over"));
    EXPECT_TRUE(contains(contents, "INFO util_test_deferred : first"));
    EXPECT_TRUE(contains(contents, "WARN util_test_deferred : second"));
    // A second set-up adds no second appender.
    setup_deferred_logger("util_test_deferred.log", "util_test_deferred").info("third");
    // The repeated set-up returned the same category, so its appenders can be counted through cat.
    EXPECT_EQ(cat.getAllAppenders().size(), 1u);
}

TEST(SetupLogger, TwoSetUpsOfOneCategoryWriteToBothFiles) {
    CaptureStdout();
    log4cpp::Category& first = setup_logger("util_test_both_1.log", "util_test_both");
    log4cpp::Category& second = setup_logger("util_test_both_2.log", "util_test_both");
    GetCapturedStdout();
    EXPECT_EQ(&first, &second);
    // One message is enough: each set-up added its file to the shared category, and the second did
    // not replace the first.
    second.info("after both set-ups");
    EXPECT_TRUE(contains(quillan::test::read_file(log_file("util_test_both_1.log")), "after both set-ups"));
    EXPECT_TRUE(contains(quillan::test::read_file(log_file("util_test_both_2.log")), "after both set-ups"));
}

TEST(SetupLogger, SameCategoryAndFileAgainDoesNotDoubleLines) {
    CaptureStdout();
    setup_logger("util_test_again.log", "util_test_again").info("first");
    log4cpp::Category& cat = setup_logger("util_test_again.log", "util_test_again");
    GetCapturedStdout();
    cat.info("second");
    const std::string contents = quillan::test::read_file(log_file("util_test_again.log"));
    EXPECT_TRUE(contains(contents, "first"));
    // The first and last positions agree only if the text does not occur twice; a second appender
    // on the same file would have written the line again.
    EXPECT_EQ(contents.find("second"), contents.rfind("second"));
}

TEST(SetupLogger, TwoCategoriesShareOneFileWithoutWipingIt) {
    CaptureStdout();
    setup_logger("util_test_shared.log", "util_test_shared_a").info("line of a");
    // Truncating here, as a first set-up does, would lose the line already written for the other
    // category.
    setup_logger("util_test_shared.log", "util_test_shared_b").info("line of b");
    GetCapturedStdout();
    const std::string contents = quillan::test::read_file(log_file("util_test_shared.log"));
    EXPECT_TRUE(contains(contents, "line of a"));
    EXPECT_TRUE(contains(contents, "line of b"));
}

TEST(SetupLogger, CreatesSubdirectories) {
    CaptureStdout();
    // Neither logs nor nested has to exist beforehand; set-up makes the directories in the file's
    // relative path.
    setup_logger("logs/nested/util_test_sub.log", "util_test_sub").info("in a subdirectory");
    GetCapturedStdout();
    EXPECT_TRUE(is_directory(get_log_directory() + "/logs"));
    EXPECT_TRUE(contains(quillan::test::read_file(log_file("logs/nested/util_test_sub.log")), "in a subdirectory"));
}

TEST(SetupLogger, UnopenableFileWarnsOnceAndGoesOn) {
    // A directory where the file should be: opening it for writing fails.
    std::filesystem::create_directories(get_log_directory() + "/util_test_blocked.log");
    CaptureStdout();
    CaptureStderr();
    log4cpp::Category& cat = setup_logger("util_test_blocked.log", "util_test_blocked");
    // A different category but the same blocked file: the failure has been reported once and must
    // not be reported again.
    setup_logger("util_test_blocked.log", "util_test_blocked_2");
    // With no file behind it the category must still accept messages.
    cat.info("goes nowhere");
    const std::string err = GetCapturedStderr();
    GetCapturedStdout();
    EXPECT_TRUE(contains(err, "util_test_blocked.log")) << err;
    EXPECT_EQ(err.find("Warning"), err.rfind("Warning")) << err;
}

TEST(SetupLoggerDeathTest, CreatesAMissingLogDirectory) {
    // The threadsafe style runs the test program again instead of only forking, so the child does
    // not inherit a log directory already fixed in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quillan::test::TempDir dir;
    // Three levels are missing, so creating only the last one would not be enough.
    const std::string fresh = dir.file("new/log/dir");
    // In a new process, so that the log directory is read afresh.
    EXPECT_EXIT(
        {
            setenv("QUILLAN_LOG_DIR", fresh.c_str(), 1);
            setup_logger("fresh.log", "util_test_fresh").info("into a new directory");
            const bool ok = get_log_directory() == fresh && is_directory(fresh + "/logs") &&
                            contains(quillan::test::read_file(fresh + "/fresh.log"), "into a new directory");
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LockedWriters, WriteOnlyAtAcceptedPriorities) {
    CaptureStdout();
    log4cpp::Category& cat = setup_logger("util_test_locked.log", "util_test_locked");
    GetCapturedStdout();

    // An error-checking mutex held by this thread: a writer that tried to take
    // it would fail, and one that unlocked it would leave it free.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_t mutex;
    pthread_mutex_init(&mutex, &attr);

    pthread_mutex_lock(&mutex);
    lu_lock_debug_pthread("debug at info level", &cat, &mutex);
    // On an error-checking mutex, unlocking succeeds only for the thread that holds it; had the
    // writer released it, this would return EPERM.
    EXPECT_EQ(pthread_mutex_unlock(&mutex), 0) << "the debug writer touched the lock at INFO priority";

    // The mutex is free at this point, so the writer can take it; calling with it still held would
    // make its lock attempt fail.
    lu_lock_info_pthread("info under lock", &cat, &mutex);
    // trylock returns 0 only when the mutex was free, and then holds it, hence the unlock that
    // follows.
    EXPECT_EQ(pthread_mutex_trylock(&mutex), 0) << "the info writer left the lock taken";
    pthread_mutex_unlock(&mutex);

    // From here DEBUG messages are accepted, so the debug writer now has something to write under
    // the lock.
    cat.setPriority(log4cpp::Priority::DEBUG);
    lu_lock_debug_pthread("debug at debug level", &cat, &mutex);
    // A null mutex means writing without a lock, and a null category, two lines down, means
    // writing nothing.
    lu_lock_info_pthread("info without lock", &cat, nullptr);
    lu_lock_debug_pthread("debug without lock", &cat, nullptr);
    lu_lock_info_pthread("to no category", nullptr, nullptr);

    const std::string contents = quillan::test::read_file(log_file("util_test_locked.log"));
    EXPECT_FALSE(contains(contents, "debug at info level"));
    EXPECT_TRUE(contains(contents, "INFO util_test_locked : info under lock"));
    EXPECT_TRUE(contains(contents, "DEBUG util_test_locked : debug at debug level"));
    EXPECT_TRUE(contains(contents, "info without lock"));
    EXPECT_TRUE(contains(contents, "debug without lock"));
    // A mutex may be destroyed only while unlocked; the calls above have left it so.
    pthread_mutex_destroy(&mutex);
    pthread_mutexattr_destroy(&attr);
}
