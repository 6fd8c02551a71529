#pragma once
#include "util/safe_xml.h"
