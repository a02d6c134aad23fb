#include "Globals.h"

QString TableName;
