// Turn switching and game end: the choice of the next team and hedgehog, the preparation of its
// turn (placement phases, thawing, turn time, wind, ready pause) and the game-end check.
#pragma once

// Chooses the next clan, team and hedgehog and makes it current. Clans whose hedgehogs are all
// frozen lose their turn and thaw; when no team has a hedgehog on the field at all (every one
// hidden), no hedgehog becomes current and the turn passes without one.
void RotateToNextHedgehog();
// Prepares the turn of the current hedgehog of the active team.
void StartHogTurn();
// True when the game is over (then GameOver and GameEnding are set). The first time it finds the
// game over it announces the result, sends the result statistics and makes the gear that ends
// the game after three seconds.
bool CheckGameEnd();
