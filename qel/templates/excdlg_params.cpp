#include "qel/templates/excdlg_params.h"
