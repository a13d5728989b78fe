// The parameters of the exception dialog templates.
#pragma once

#include "qel/templates/template_params.h"
