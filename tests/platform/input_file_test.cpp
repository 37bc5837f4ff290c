/*
 * The file reader must accept exactly kMaxInputBytes, and both the file and the stream reader must
 * throw InputFileError at one byte more.
 */
#include "platform/session/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

TEST(InputFiles, AFileOrStreamLargerThanTheLimitIsRefusedWithoutReadingIt) {
    testing::TempFolder folder;
    std::string big = folder.File("big.txt");
    std::ofstream(big) << "dump\n";
    // Growing the file pads it with zeros, so five written bytes become a file one byte over the
    // limit.
    std::filesystem::resize_file(big, kMaxInputBytes + 1);
    EXPECT_THROW(ReadInputFile(big), InputFileError);

    std::istringstream endless(std::string(kMaxInputBytes + 1, 'x'));
    try {
        ReadInputStream(endless, "the script on standard input");
        ADD_FAILURE() << "read a stream past the limit";
    } catch (const InputFileError& e) {
        // The caller's label opens the message, so the error tells the user which input was too
        // large.
        EXPECT_EQ(std::string(e.what()), "the script on standard input is larger than 4 MB");
    }
}

TEST(InputFiles, AFileAtTheLimitIsReadWhole) {
    testing::TempFolder folder;
    std::string path = folder.File("script.txt");
    std::ofstream(path) << std::string(kMaxInputBytes, 'x');
    EXPECT_EQ(ReadInputFile(path).size(), kMaxInputBytes);
    std::istringstream in("frames 1\n");
    EXPECT_EQ(ReadInputStream(in, "input"), "frames 1\n");
}

}  // namespace
}  // namespace lapmon
