/*
 * Defines the logging category shared by the model and the diff runner.
 */
#include "log_category.h"

Q_LOGGING_CATEGORY(lcQSyncable, "qsyncable")
