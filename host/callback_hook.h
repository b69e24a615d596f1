// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Tells a program when a plug-in calls back into the host and when the answer is done, on the
// plug-in's thread. Programs that watch what happens inside plug-in calls use it to leave the
// host's own work out.
#pragma once

namespace orvanta::host {

// Called with true before the host answers a plug-in's callback and with false after.
using CallbackHook = void (*)(bool entering);

// One hook for the whole program; null removes it.
void setCallbackHook(CallbackHook hook);

// Calls the hook, if any, on construction and destruction.
class CallbackHookScope {
  public:
    CallbackHookScope();
    ~CallbackHookScope();
    CallbackHookScope(const CallbackHookScope&) = delete;
    CallbackHookScope& operator=(const CallbackHookScope&) = delete;

  private:
    CallbackHook hook_;
};

}  // namespace orvanta::host
