# Copies the tree folder SOURCE to FOLDER with Idle.txt replaced by a chain of
# DEPTH nested D_Delay nodes above an L_Idle, then runs expect_exit.cmake on it.
file(REMOVE_RECURSE ${FOLDER})
file(GLOB trees ${SOURCE}/*.txt)
file(COPY ${trees} DESTINATION ${FOLDER})
set(text "TREENAME(Idle)\n")
math(EXPR last "${DEPTH} - 1")
foreach(depth RANGE 0 ${last})
  string(APPEND text "TREENODE(D_Delay, ${depth})\n")
endforeach()
string(APPEND text "TREENODE(L_Idle, ${DEPTH})\n")
file(WRITE ${FOLDER}/Idle.txt "${text}")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
