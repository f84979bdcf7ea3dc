#pragma once
// Zyn::DuktapeEngine: the JavaScript script engine, a plug-in class of the
// category "ScriptEngine" for the file type "js". Each context it creates
// has a heap of its own; native scripting objects appear to scripts as
// objects whose properties and methods are those of the native object, and
// a script that throws is reported into the calling thread's error context.
// One thread at a time per context.

#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/script_engine.h"

namespace Zyn {

inline constexpr const char* kDuktapeEngineClassId = "{6A5D2E10-3C4B-4F1E-9A7D-2B8C5E0F1D34}";

// A new engine with the caller's reference (its IScriptEngine), or null.
IUnknown* newDuktapeEngine(const UID& classID, void* userData);

// The engine's class, in the category "ScriptEngine", joins the factory.
bool registerDuktapeEngine(ClassFactory& factory);

}  // namespace Zyn
