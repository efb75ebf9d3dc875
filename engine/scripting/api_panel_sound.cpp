// Lua API: campaign and mission variables, stored by the front end over the link.
#include "scripting/api_panel_sound.h"

#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/link.h"
#include "core/utils.h"
#include "core/variables.h"
#include "scripting/lua_args.h"

namespace {

std::string Message(std::string Text) {
    Text += '\0';
    if (Text.size() > MaxShortStringLength) Text.resize(MaxShortStringLength);
    return Text;
}

int SaveVar(lua_State* L, std::string_view CallName, char Kind) {
    if (!CheckArgCountExactly(L, 2, CallName, "varname, value")) return 0;
    PostIpcMessage(Message(std::string(1, Kind) + "!" + LuaArgShortString(L, 1) + " " + LuaArgShortString(L, 2)));
    return 0;
}

// The answer arrives as "campvar" or "missvar" while the engine waits for the front end's "!".
int GetVar(lua_State* L, std::string_view CallName, char Kind, const std::string& Reply) {
    if (CheckArgCountExactly(L, 1, CallName, "varname")) {
        // Without a front end there is nobody to ask, and waiting would never end.
        if (IpcSocket == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        PostIpcAndWaitPong(Message(std::string(1, Kind) + "?" + LuaArgShortString(L, 1)));
    }
    lua_pushlstring(L, Reply.data(), Reply.size());
    return 1;
}

}  // namespace

int LuaSaveCampaignVar(lua_State* L) {
    return SaveVar(L, "SaveCampaignVar", 'V');
}
int LuaSaveMissionVar(lua_State* L) {
    return SaveVar(L, "SaveMissionVar", 'v');
}
int LuaGetCampaignVar(lua_State* L) {
    return GetVar(L, "GetCampaignVar", 'V', CampaignVarReply);
}
int LuaGetMissionVar(lua_State* L) {
    return GetVar(L, "GetMissionVar", 'v', MissionVarReply);
}
