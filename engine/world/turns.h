// Turn switching and game end. For now the game-end check; the choice of the next hedgehog and
// the preparation of its turn come with the end-of-turn stages that call them.
#pragma once

// True when the game is over (then GameOver and GameEnding are set). The first time it finds the
// game over it announces the result, sends the result statistics and makes the gear that ends
// the game after three seconds.
bool CheckGameEnd();
