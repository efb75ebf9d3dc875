#include "mervik.h"
