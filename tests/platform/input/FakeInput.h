#pragma once
// Input made up on the X server of DISPLAY through XTEST, as a user's keyboard and mouse would
// give it. Kept apart from the tests: X's headers do not mix with the platform's or the test
// framework's names.
#include <memory>

namespace xtest {

class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool Connected() const;
    void Key(unsigned xKeycode, bool press);
    void MoveTo(int x, int y);
    void Button(unsigned button, bool press);
    // Returns once the server has handled everything sent.
    void Sync();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace xtest
