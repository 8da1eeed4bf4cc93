# The libraries from Debian that the code of src/ is built with; read by the
# project and by the fuzzing build of fuzz/, which builds src/ on its own.
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Network PrintSupport Test)
# The x-y plotting widget of the window's plots (Debian libqcustomplot-dev, Qt 6 build).
find_package(QCustomPlotQt6 REQUIRED)
find_package(Threads REQUIRED)
