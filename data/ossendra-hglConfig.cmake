# find_package(ossendra-hgl) gives the imported targets ossendra::hgl (the
# Hangul graphics and input library) and ossendra::pcmodel (the modelled PC
# it draws on and reads keys from).
include("${CMAKE_CURRENT_LIST_DIR}/ossendra-hgl-targets.cmake")
