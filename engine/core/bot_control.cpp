// The computer player's controls; each goes to the AI once it has started, or nowhere.
#include "core/bot_control.h"

TBotControl BotControl;

void RunBotTick() {
    if (BotControl.RunTick != nullptr) BotControl.RunTick();
}
void FreeActionsList() {
    if (BotControl.FreeActionsList != nullptr) BotControl.FreeActionsList();
}
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius) {
    if (BotControl.RememberExplosion != nullptr) BotControl.RememberExplosion(X, Y, Radius);
}
