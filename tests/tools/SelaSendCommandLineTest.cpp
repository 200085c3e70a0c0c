// What sela-send says of itself and of a command line it cannot take, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The code stays -1 when popen fails or the command does not exit normally, so it cannot pass for
// an expected 0 or 2.
struct Answer {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the tool through the shell. popen carries only standard output, so standard error goes to a
// temporary file. The arguments are pasted in unquoted for the shell to split: "Game_Start x"
// arrives as two arguments, an empty string as none.
Answer RunTool(const std::string& arguments) {
    char errors[] = "/tmp/sela-send-errors-XXXXXX";
    const int descriptor = ::mkstemp(errors);
    EXPECT_GE(descriptor, 0);
    ::close(descriptor);
    Answer answer;
    const std::string command = std::string("'") + SELA_SEND_TOOL + "' " + arguments + " 2>'" + errors + "'";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        // Drained to end of file before pclose, so long output such as the help cannot block the
        // tool on a full pipe.
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) answer.out.append(buffer, read);
        const int status = ::pclose(pipe);
        answer.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream file(errors);
    // Read after pclose has waited for the command, when its error output is complete.
    answer.err.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ::unlink(errors);
    return answer;
}

// rfind from position 0 can match only at the very start; elsewhere the match must follow a
// newline, so text in mid-line does not count.
bool HasLineStarting(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST(SelaSendCommandLine, VersionPrintsTheProgramsNameAndVersion) {
    const Answer answer = RunTool("--version");
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.out.rfind("sela-send ", 0), 0u) << answer.out;
    // The prefix "sela-send " is 10 characters, so the search from 10 sees only the version: "1.2"
    // and its newline pass, "1.2-rc" fails at the hyphen.
    EXPECT_EQ(answer.out.find_first_not_of("0123456789.\n", 10), std::string::npos) << answer.out;
    EXPECT_TRUE(answer.err.empty());
}

TEST(SelaSendCommandLine, HelpListsEveryCommandOnALineOfItsOwn) {
    const Answer answer = RunTool("--help");
    EXPECT_EQ(answer.code, 0);
    EXPECT_TRUE(HasLineStarting(answer.out, "Usage: sela-send [--reply] NAME")) << answer.out;
    // The trailing spaces, where given, are part of the match: they end the command column, so a
    // longer form of the same command does not satisfy it.
    for (const char* command : {"  NAME [WPARAM [LPARAM]]  ", "  --reply NAME", "  --listen NAME [COUNT]  ",
                                "  --virtual plug|unplug|clear DEVICE  ", "  --virtual fault DEVICE KIND  ",
                                "  --help  ", "  --version  "})
        EXPECT_TRUE(HasLineStarting(answer.out, command)) << "no line for '" << command << "' in:\n" << answer.out;
    EXPECT_EQ(answer.out.find(SELA_SEND_TOOL), std::string::npos) << "the usage names the program, not its path";
}

// Each refusal says what was wrong, then the usage under the program's own name.
TEST(SelaSendCommandLine, ARefusedCommandLineNamesWhatWasWrong) {
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"--no-such-option", "sela-send: unknown option '--no-such-option'"},
        {"-x Game_Start", "sela-send: unknown option '-x'"},
        {"Game_Start x", "sela-send: WPARAM 'x' is not a whole number"},
        {"Game_Start 1 0x1g", "sela-send: LPARAM '0x1g' is not a whole number"},
        {"", "Usage: sela-send [--reply] NAME"},
        {"--virtual plug trackball", "Usage: sela-send "},
    };
    // These are turned down with status 2 before a message is sent, so no running program is
    // needed. "0x1g" is refused because parsing stops at the g and leaves it over.
    for (const auto& refused : cases) {
        const Answer answer = RunTool(refused.arguments);
        EXPECT_EQ(answer.code, 2) << refused.arguments;
        EXPECT_TRUE(HasLineStarting(answer.err, refused.said)) << refused.arguments << " said:\n" << answer.err;
        EXPECT_EQ(answer.err.find(SELA_SEND_TOOL), std::string::npos) << refused.arguments << " said:\n" << answer.err;
        EXPECT_TRUE(answer.out.empty()) << refused.arguments;
    }
}

}  // namespace
