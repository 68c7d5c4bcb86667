# Included after the project's project() call by tools/build-cost: every compile, link and custom
# step runs through the launcher that logs its processor time.
set(launcher "${CMAKE_CURRENT_LIST_DIR}/step_cost.sh $ENV{MOSAIQ_STEP_COST_LOG}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${launcher}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${launcher}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${launcher}")
