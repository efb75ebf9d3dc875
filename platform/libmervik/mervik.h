// libmervik: the video encoder the recorder talks to.
#pragma once
