/*
 * Keeps one function-local observer, so registering and broadcasting share the same receivers.
 */
#include "shell/windows/SkinObserver.h"

SkinObserver& GetSkinObserver()
{
    static SkinObserver observer;
    return observer;
}

void SkinObserverBroadcast(const SkinChangedParam& param) { GetSkinObserver().Broadcast(param); }
