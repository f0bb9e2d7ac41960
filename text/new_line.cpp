/*
 * Defines the shared line-feed text; the included extern declaration gives this const external
 * linkage.
 */
#include "text/new_line.h"

const VellCPString NewLine("\n");
