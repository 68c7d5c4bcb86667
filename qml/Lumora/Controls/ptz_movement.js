.pragma library

// A continuous PTZ movement, shared by the pad and the PTZ bar's keys. `movement` is an object with
// a `store` property: the store the running movement was started on, or null. A movement is stopped
// exactly once and on the store that started it, even if the control's store changed meanwhile.

function start(movement, store, begin) {
    stop(movement)
    if (!store)
        return
    begin(store)
    movement.store = store
}

function stop(movement) {
    const store = movement.store
    if (!store)
        return
    movement.store = null
    store.stop()
}
