#pragma once
// Steps a test runs while the code under test sits in a window's modal loop: a timer of the host
// window polls the next step's condition and, once it holds, runs its action. The clock must run
// by itself (auto-advance). A script that stalls fails the test and closes the modal window, so
// the loop always ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace shelltest {

class ModalScript {
public:
    // modal gives the handle of the window whose loop the script runs in (null while none is open).
    ModalScript(HWND host, std::function<HWND()> modal) : host_(host), modal_(std::move(modal))
    {
        current_ = this;
        ::SetTimer(host_, kTimer, 10, &ModalScript::Tick);
    }
    ~ModalScript()
    {
        ::KillTimer(host_, kTimer);
        current_ = nullptr;
        EXPECT_EQ(next_, steps_.size()) << "the script stopped before step " << next_;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(std::function<bool()> ready, std::function<void()> act)
    {
        steps_.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    // Waits for the modal window, then acts.
    ModalScript& Then(std::function<void()> act)
    {
        return Then([this] { return modal_() != nullptr; }, std::move(act));
    }

private:
    static constexpr UINT_PTR kTimer = 0x5C21;
    static constexpr int kPatience = 3000;

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    static void Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (current_ != nullptr)
            current_->Advance();
    }
    void Advance()
    {
        if (next_ >= steps_.size())
            return;
        if (!steps_[next_].ready()) {
            if (++waited_ > kPatience) {
                ADD_FAILURE() << "step " << next_ << " never became ready";
                next_ = steps_.size();
                if (HWND modal = modal_(); modal != nullptr)
                    ::PostMessage(modal, WM_CLOSE, 0, 0);
            }
            return;
        }
        waited_ = 0;
        Step& step = steps_[next_++];
        step.act();
    }

    inline static ModalScript* current_ = nullptr;
    HWND host_;
    std::function<HWND()> modal_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int waited_ = 0;
};

}  // namespace shelltest
