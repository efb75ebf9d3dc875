// Script hooks; each goes to the Lua host once it has started, or nowhere.
#include "core/script_hooks.h"

// Each function tests its own slot of this table before calling through it, so an empty or partly
// filled table gives false, 0 or no action instead of a call through null. The forms with one to
// three arguments all pass through CallScriptHook4.
TScriptHooks ScriptHooks;

bool ScriptHookDefined(std::string_view Name) {
    return ScriptHooks.HookDefined != nullptr && ScriptHooks.HookDefined(Name);
}

void CallScriptHook(std::string_view Name) {
    if (ScriptHooks.Call != nullptr) ScriptHooks.Call(Name);
}
int32_t CallScriptHook1(std::string_view Name, int32_t A) {
    return CallScriptHook4(Name, A, 0, 0, 0);
}
int32_t CallScriptHook2(std::string_view Name, int32_t A, int32_t B) {
    return CallScriptHook4(Name, A, B, 0, 0);
}
int32_t CallScriptHook3(std::string_view Name, int32_t A, int32_t B, int32_t C) {
    return CallScriptHook4(Name, A, B, C, 0);
}
// Arguments a shorter form lacks arrive as 0: CallScriptHook2(Name, 7, 3) reaches Call4 as 7, 3,
// 0, 0.
int32_t CallScriptHook4(std::string_view Name, int32_t A, int32_t B, int32_t C, int32_t D) {
    return ScriptHooks.Call4 != nullptr ? ScriptHooks.Call4(Name, A, B, C, D) : 0;
}

bool LoadScript(std::string_view Name, bool MustExist) {
    return ScriptHooks.LoadScript != nullptr && ScriptHooks.LoadScript(Name, MustExist);
}
void SetLuaGlobalString(std::string_view Name, std::string_view Value) {
    if (ScriptHooks.SetGlobalString != nullptr) ScriptHooks.SetGlobalString(Name, Value);
}
void PushLandGlobals() {
    if (ScriptHooks.PushLandGlobals != nullptr) ScriptHooks.PushLandGlobals();
}
