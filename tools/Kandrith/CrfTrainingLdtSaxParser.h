// The LDT treebank reader of the training-set creator lives with the other
// training-corpus readers; this name stays for the code that includes it here.
#pragma once

#include "training/CrfTrainingLdtSaxParser.h"
