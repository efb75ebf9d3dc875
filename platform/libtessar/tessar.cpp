#include "tessar.h"
