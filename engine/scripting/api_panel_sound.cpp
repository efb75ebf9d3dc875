// Lua API: the mission panel, captions, sounds and voices, and the campaign and mission variables
// stored by the front end over the link.
#include "scripting/api_panel_sound.h"

#include <algorithm>
#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/link.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/captions.h"
#include "presentation/sound.h"
#include "presentation/world_frame.h"
#include "scripting/lua_args.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

constexpr int32_t MissionIconLimit = 1 << 24;

// The sound argument at Index as a sound, or sndCount after the report.
TSound ArgToSound(lua_State* L, int Index, std::string_view CallName, std::string_view Params) {
    const int32_t Sound = ArgToEnum(L, Index, leSound, CallName, Params);
    return Sound < 0 ? sndCount : static_cast<TSound>(Sound);
}

// A stored-variable message goes out whole or not at all: the front end reads the name up to the
// first blank and the value up to the zero byte, so a blank or zero byte in the name, a zero
// byte in the value or a message cut short by the link would store something else than asked.
bool VarMessageFits(const std::string& Name, const std::string* Value, size_t Length, std::string_view CallName,
                    std::string_view Params) {
    const char* Fault = nullptr;
    if (Name.find_first_of(std::string_view(" \0", 2)) != std::string::npos)
        Fault = "Variable name must not contain a blank or a zero byte!";
    else if (Value != nullptr && Value->find('\0') != std::string::npos)
        Fault = "Variable value must not contain a zero byte!";
    else if (Length > MaxStampedTextLength)
        Fault = "Variable name and value are too long!";
    if (Fault == nullptr) return true;
    ReportScriptCallError(Fault, CallName, Params);
    return false;
}

int SaveVar(lua_State* L, std::string_view CallName, char Kind) {
    constexpr std::string_view Params = "varname, value";
    if (!CheckArgCountExactly(L, 2, CallName, Params)) return 0;
    const std::string Name = LuaArgLongString(L, 1), Value = LuaArgLongString(L, 2);
    std::string Msg = std::string(1, Kind) + "!" + Name + " " + Value;
    Msg += '\0';
    if (VarMessageFits(Name, &Value, Msg.size(), CallName, Params)) PostIpcMessage(Msg);
    return 0;
}

// The answer arrives as "campvar" or "missvar" while the engine waits for the front end's "!".
int GetVar(lua_State* L, std::string_view CallName, char Kind, const std::string& Reply) {
    constexpr std::string_view Params = "varname";
    if (CheckArgCountExactly(L, 1, CallName, Params)) {
        const std::string Name = LuaArgLongString(L, 1);
        std::string Msg = std::string(1, Kind) + "?" + Name;
        Msg += '\0';
        // Without a front end (a Lua test, a replay of a record file) or with a link that has
        // stopped sending, nobody will ever answer and waiting would never end: the script gets
        // the value received last, as when the front end answers without a value.
        if (VarMessageFits(Name, nullptr, Msg.size(), CallName, Params) && IpcSocket != nullptr && !IpcSendBroken)
            PostIpcAndWaitPong(Msg);
    }
    lua_pushlstring(L, Reply.data(), Reply.size());
    return 1;
}

}  // namespace

int LuaShowMission(lua_State* L) {
    if (!CheckArgCountEither(L, 5, 6, "ShowMission", "caption, subcaption, text, icon, time [, forceDisplay]"))
        return 0;
    // Icons lie in rows of 32 pixels; a number beyond any sheet shows no icon however large it
    // is, so it is held where the row's pixel offset still fits 32 bits.
    const int32_t Icon = std::clamp(LuaArgInt32(L, 4), -MissionIconLimit, MissionIconLimit);
    ShowMissionPanel(LuaArgLongString(L, 1), LuaArgLongString(L, 2), LuaArgLongString(L, 3), Icon, LuaArgInt32(L, 5),
                     lua_gettop(L) == 6 && LuaArgBool(L, 6));
    return 0;
}

int LuaHideMission(lua_State*) {
    HideMissionPanel();
    return 0;
}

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

// A script's sounds and voices ignore the sound mask: the mask is for the engine's own requests.
int LuaPlaySound(lua_State* L) {
    constexpr std::string_view Params = "soundId [, hhGearUid [, instaVoice]]";
    if (!CheckArgCountRange(L, 1, 3, "PlaySound", Params)) return 0;
    const TSound Sound = ArgToSound(L, 1, "PlaySound", Params);
    if (Sound == sndCount) return 0;
    if (lua_gettop(L) == 1) {
        PlaySoundChunk(Sound, nullptr, false, true, false);
        return 0;
    }
    const PGear Gear = LookUpGearByUid(LuaArgUInt32(L, 2));
    if (Gear == nullptr || Gear->GearType != gtHedgehog || Gear->Hedgehog == nullptr) return 0;
    const PVoicepack Voicepack = Gear->Hedgehog->Team != nullptr ? Gear->Hedgehog->Team->Voicepack : nullptr;
    if (lua_gettop(L) == 3 && LuaArgBool(L, 3))
        PlayVoicepackSound(Sound, Voicepack, false, true);
    else
        QueueVoice(Sound, Voicepack, true, false);
    return 0;
}

int LuaPlayMusicSound(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "PlayMusicSound", "soundId")) return 0;
    const TSound Sound = ArgToSound(L, 1, "PlayMusicSound", "soundId");
    if (Sound != sndCount) PlaySoundPausingMusic(Sound);
    return 0;
}

int LuaStopMusicSound(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "StopMusicSound", "soundId")) return 0;
    const TSound Sound = ArgToSound(L, 1, "StopMusicSound", "soundId");
    if (Sound != sndCount) StopSoundResumingMusic(Sound);
    return 0;
}

int LuaSetSoundMask(lua_State* L) {
    constexpr std::string_view Params = "soundId, isMasked";
    if (!CheckArgCountExactly(L, 2, "SetSoundMask", Params)) return 0;
    const TSound Sound = ArgToSound(L, 1, "SetSoundMask", Params);
    // Silence itself is never masked.
    if (Sound != sndCount && Sound != sndNone) MutedSounds[Sound] = LuaArgBool(L, 2);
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
