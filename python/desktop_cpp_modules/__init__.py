# Native libraries of the desktop side for the desktop application's Python code, one extension
# module per library.
