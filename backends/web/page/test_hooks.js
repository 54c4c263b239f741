// The test build only: the page honours the browser tests' hooks (?rnd=, timers fired by
// window.vermoTest.tick()). The release build is linked without this file.
Module['vermoTestBuild'] = true;
