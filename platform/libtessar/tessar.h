// libtessar: data-layer glue between PhysicsFS, SDL streams and Lua.
#pragma once
