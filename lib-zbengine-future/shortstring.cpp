#include "zbengine_future.h"
