// Page-side import of the engine module: promises that the engine resolves later by id.
mergeInto(LibraryManager.library, {
  qor_makeResolvablePromise__deps: ['$Emval'],
  qor_makeResolvablePromise: function (id) {
    var resolveFn;
    var promise = new Promise(function (resolve) { resolveFn = resolve; });
    if (Module['_qorResolveFunctions'] === undefined || Module['_qorResolveFunctions'] === null) {
      Module['_qorResolveFunctions'] = {};
    }
    Module['_qorResolveFunctions'][id] = resolveFn;
    return Emval.toHandle(promise);
  },
});
