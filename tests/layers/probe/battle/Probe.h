#pragma once
// A battle file with two includes against the layers: the check must name both.
#include <sqlite3.h>

#include "battle/Probe.h"
#include "frontend/Menu.h"
