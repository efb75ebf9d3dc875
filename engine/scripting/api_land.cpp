// Lua API: land drawing and placement.
#include "scripting/api_land.h"

#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/utils.h"
#include "presentation/store.h"
#include "scripting/lua_args.h"
#include "terrain/land_sprites.h"
#include "world/land_collision.h"

// Lets Lua scripts draw, erase and test land. The sprite functions take a centre point, turn it
// into the frame's corner and change the land at once, provided the sprite's image is loaded.
// Freehand points take another path: AddPoint packs each into 5 bytes in this buffer, and they are
// sent together as one "draw" command when the buffer grows past its limit or the script calls
// FlushPoints.
std::string ScriptPointBuffer;

namespace {

constexpr uint16_t BouncyLandFlag = 0x400;
constexpr uint32_t NoTint = 0xFFFFFFFFu;
// At 5 bytes a point, 49 points fill exactly 245 and still wait; the 50th makes 250 and triggers
// the flush.
constexpr size_t PointFlushLength = 245;
// The two top bits of a point's fifth byte, which leaves the lower six for the width.
constexpr uint8_t StrokeStart = 0x80, StrokeErases = 0x40;

// The land flags given from position First on, ORed.
uint16_t LandFlagsFrom(lua_State* L, int First) {
    // With no argument at First or beyond, the loop doesn't run and the result is 0. Bits above
    // the 16th are dropped at the end.
    uint32_t Flags = 0;
    for (int I = First; I <= lua_gettop(L); ++I) Flags |= LuaArgUInt32(L, I);
    return static_cast<uint16_t>(Flags);
}

// The top-left corner of a frame centred on (X, Y); wraps like the 32-bit values it stands for.
int32_t CornerOf(int32_t Centre, int32_t Size) {
    // Subtracting as unsigned makes wrapping well defined, where signed overflow would not be. An
    // odd size rounds its half down: centre 100 and size 33 give 84.
    return static_cast<int32_t>(static_cast<uint32_t>(Centre) - static_cast<uint32_t>(Size / 2));
}

// Placing needs the sprite's image; without it the call is reported and does nothing.
bool SpriteLoaded(TSprite Sprite, std::string_view CallName) {
    if (SpritesData[Sprite].Surface != nullptr) return true;
    ScriptError(std::string(CallName) + ": " + SpriteName(Sprite) +
                " cannot be placed! (required information not loaded)");
    return false;
}

int PlaceBuildingSprite(lua_State* L, std::string_view CallName, TSprite Sprite, uint16_t LandFlags) {
    // The count is tested first, so a malformed call doesn't go on to check the image. Either
    // failure gives the script false.
    if (!CheckArgCountExactly(L, 3, CallName, "x, y, frameIdx") || !SpriteLoaded(Sprite, CallName)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const int32_t X = CornerOf(LuaArgInt32(L, 1), SpritesData[Sprite].Width);
    const int32_t Y = CornerOf(LuaArgInt32(L, 2), SpritesData[Sprite].Height);
    const bool Placed =
        TryPlaceOnLand(X, Y, Sprite, LuaArgInt32(L, 3), true, false, false, false, false, false, LandFlags, NoTint);
    lua_pushboolean(L, Placed ? 1 : 0);
    return 1;
}

}  // namespace

// The buffer is emptied only after the command has been built from it, and must be, or the next
// flush would draw the same points again. Callers make sure it isn't empty.
void FlushScriptPoints() {
    DispatchCommand("draw " + ScriptPointBuffer, true, true);
    ScriptPointBuffer.clear();
}

int LuaPlaceSprite(lua_State* L) {
    constexpr std::string_view Params = "x, y, sprite, frameIdx, tint, behind, flipHoriz, flipVert [, landFlag, ... ]";
    if (!CheckArgCountAtLeast(L, 4, "PlaceSprite", Params)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A tint of 0 is a real value, so the test is whether the argument was given, not whether it
    // is zero.
    const uint32_t Tint = LuaArgGiven(L, 5) ? LuaArgUInt32(L, 5) : NoTint;
    const bool Behind = LuaArgBool(L, 6), FlipHoriz = LuaArgBool(L, 7), FlipVert = LuaArgBool(L, 8);
    const uint16_t LandFlags = LandFlagsFrom(L, 9);
    const int32_t Sprite = ArgToEnum(L, 3, leSprite, "PlaceSprite", Params);
    // The negative result for an unknown sprite must be caught before the cast, because the value
    // then indexes SpritesData.
    if (Sprite < 0 || !SpriteLoaded(static_cast<TSprite>(Sprite), "PlaceSprite")) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const TSprite S = static_cast<TSprite>(Sprite);
    const bool Placed = TryPlaceOnLand(CornerOf(LuaArgInt32(L, 1), SpritesData[S].Width),
                                       CornerOf(LuaArgInt32(L, 2), SpritesData[S].Height), S, LuaArgInt32(L, 4), true,
                                       false, true, Behind, FlipHoriz, FlipVert, LandFlags, Tint);
    lua_pushboolean(L, Placed ? 1 : 0);
    return 1;
}

// Returns nothing in any case, so unlike with PlaceSprite the script can't tell from the result
// whether land was erased.
int LuaEraseSprite(lua_State* L) {
    constexpr std::string_view Params =
        "x, y, sprite, frameIdx, eraseOnLFMatch, onlyEraseLF, flipHoriz, flipVert [, landFlag, ... ]";
    if (!CheckArgCountAtLeast(L, 4, "EraseSprite", Params)) return 0;
    const bool EraseOnMatch = LuaArgBool(L, 5), OnlyFlags = LuaArgBool(L, 6);
    const bool FlipHoriz = LuaArgBool(L, 7), FlipVert = LuaArgBool(L, 8);
    const uint16_t LandFlags = LandFlagsFrom(L, 9);
    const int32_t Sprite = ArgToEnum(L, 3, leSprite, "EraseSprite", Params);
    if (Sprite < 0 || !SpriteLoaded(static_cast<TSprite>(Sprite), "EraseSprite")) return 0;
    const TSprite S = static_cast<TSprite>(Sprite);
    EraseLand(CornerOf(LuaArgInt32(L, 1), SpritesData[S].Width), CornerOf(LuaArgInt32(L, 2), SpritesData[S].Height), S,
              LuaArgInt32(L, 4), LandFlags, EraseOnMatch, OnlyFlags, FlipHoriz, FlipVert);
    return 0;
}

int LuaPlaceGirder(lua_State* L) {
    return PlaceBuildingSprite(L, "PlaceGirder", sprAmGirder, 0);
}

int LuaPlaceRubber(lua_State* L) {
    return PlaceBuildingSprite(L, "PlaceRubber", sprAmRubber, BouncyLandFlag);
}

int LuaTestRectForObstacle(lua_State* L) {
    if (!CheckArgCountExactly(L, 5, "TestRectForObstacle", "x1, y1, x2, y2, landOnly")) {
        // Nil keeps a malformed call apart from false, which means no obstacle was found.
        lua_pushnil(L);
        return 1;
    }
    const bool Obstacle = RectHasLandObstacle(LuaArgInt32(L, 1), LuaArgInt32(L, 2), LuaArgInt32(L, 3),
                                              LuaArgInt32(L, 4), LuaArgBool(L, 5));
    lua_pushboolean(L, Obstacle ? 1 : 0);
    return 1;
}

int LuaAddPoint(lua_State* L) {
    if (!CheckArgCountRange(L, 2, 4, "AddPoint", "x, y [, width [, erase] ]")) return 0;
    const uint32_t X = LuaArgUInt32(L, 1), Y = LuaArgUInt32(L, 2);
    // High byte first, low 16 bits only: X = 300 is stored as 1, 44.
    for (uint32_t V : {X >> 8, X, Y >> 8, Y}) ScriptPointBuffer += static_cast<char>(V & 0xFF);
    uint8_t Flags = 0;
    if (lua_gettop(L) >= 3) {
        // Giving a width, even 0, marks the start of a stroke; a point with only x and y gets
        // flags 0. Width 5 gives 0x85, or 0xC5 when erasing.
        Flags = static_cast<uint8_t>(LuaArgUInt32(L, 3) | StrokeStart);
        if (lua_gettop(L) == 4 && LuaArgBool(L, 4)) Flags = static_cast<uint8_t>(Flags | StrokeErases);
    }
    ScriptPointBuffer += static_cast<char>(Flags);
    // Checked only after a whole point is in, so a command never ends in the middle of one.
    if (ScriptPointBuffer.size() > PointFlushLength) FlushScriptPoints();
    return 0;
}

int LuaFlushPoints(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "FlushPoints", "")) return 0;
    // Points below the limit wait in the buffer, so a script has to call this after its last
    // AddPoint. An empty buffer sends no command.
    if (!ScriptPointBuffer.empty()) FlushScriptPoints();
    return 0;
}
