#include "datagen.h"
