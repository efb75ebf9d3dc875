// Program entry: run modes and the module init and free order.
#pragma once

int EngineMain(int argc, char** argv);
