// Lua API: captions, and the campaign and mission variables stored by the front end over the link.
#include "scripting/api_panel_sound.h"

#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/link.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/captions.h"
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

int LuaAddCaption(lua_State* L) {
    constexpr std::string_view Params = "text [, color, captiongroup]";
    if (!CheckArgCountEither(L, 1, 3, "AddCaption", Params)) return 0;
    const std::string Text = LuaArgLongString(L, 1);
    if (lua_gettop(L) == 1) {
        AddCaption(Text, 0xFFFFFFFFu, capgrpMessage);
        return 0;
    }
    const int32_t Group = ArgToEnum(L, 3, leCapGroup, "AddCaption", Params);
    if (Group < 0) return 0;
    // The script's colour is RGBA; the caption takes its RGB part.
    const uint32_t Color = static_cast<uint32_t>(static_cast<uint64_t>(LuaArgInt64(L, 2)) >> 8);
    AddCaption(Text, Color, static_cast<TCapGroup>(Group));
    return 0;
}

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
