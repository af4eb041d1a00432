#include "comm/netsocket.h"
