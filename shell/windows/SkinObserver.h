#pragma once
// A one-to-many broadcast of the window background the skin picker chose: one global observer
// hands each change to every registered receiver (the main window is one).
#include <map>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

struct SkinChangedParam {
    bool isColor = false;   // true: a colour background, false: a picture
    DWORD bkColor = 0;      // ARGB of a colour background
    CDuiString bkImage;     // a skin-relative path or a full file path of a picture background
};

template <class ReturnT, class ParamT>
class ReceiverImplBase;

template <class ReturnT, class ParamT>
class ObserverImplBase {
public:
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
    virtual ~ObserverImplBase() = default;
};

template <class ReturnT, class ParamT>
class ReceiverImplBase {
public:
    virtual void AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual ~ReceiverImplBase() = default;
};

template <class ReturnT, class ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override
    {
        if (receiver == nullptr)
            return;
        receivers_[nextKey_++] = receiver;
        receiver->AddObserver(this);
    }
    void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override
    {
        if (receiver == nullptr)
            return;
        for (auto it = receivers_.begin(); it != receivers_.end(); ++it)
            if (it->second == receiver) {
                receivers_.erase(it);
                return;
            }
    }
    ReturnT Broadcast(ParamT param) override
    {
        // A receiver may leave while it handles the change: the walk is over a copy.
        const auto receivers = receivers_;
        for (const auto& [key, receiver] : receivers)
            receiver->Receive(param);
        return ReturnT();
    }
    ReturnT Notify(ParamT param) override
    {
        const auto receivers = receivers_;
        for (const auto& [key, receiver] : receivers)
            receiver->Respond(param, this);
        return ReturnT();
    }

private:
    std::map<int, ReceiverImplBase<ReturnT, ParamT>*> receivers_;
    int nextKey_ = 0;
};

template <class ReturnT, class ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    // A receiver leaves its observers when it goes, so no broadcast reaches it afterwards.
    ~ReceiverImpl() override { RemoveObserver(); }

    void AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) override { observers_[nextKey_++] = observer; }
    void RemoveObserver() override
    {
        for (const auto& [key, observer] : observers_)
            observer->RemoveReceiver(this);
        observers_.clear();
    }
    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, ObserverImplBase<ReturnT, ParamT>*) override { return ReturnT(); }

private:
    std::map<int, ObserverImplBase<ReturnT, ParamT>*> observers_;
    int nextKey_ = 0;
};

using SkinObserver = ObserverImpl<int, SkinChangedParam>;
using SkinReceiver = ReceiverImpl<int, SkinChangedParam>;

// The program's one skin observer, made on first use.
SkinObserver& GetSkinObserver();
void SkinObserverBroadcast(const SkinChangedParam& param);
