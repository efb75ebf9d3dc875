// Step procedures of the cosmetic effects. Minimal until the module lands: the table's init.
#pragma once

void InitVisualGearStepTable();
