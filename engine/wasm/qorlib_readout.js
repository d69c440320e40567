// Page side of the bulk read-outs. The engine hands the points and outlines of GetOutlines,
// GetNeedlePoints, FindCodes and ExtractDxfDataAsync over as typed arrays of ints (the record
// layouts are in readout_packing.h); here they become light objects with the fields and methods of
// the bound classes COutline, CNeedlePoint, CPunchPoint, CNeedlePointCode, CRect and CSewingProperty.
// Each is a copy owned by the page: changing one never touches the program, and releasing it
// (delete) costs nothing. A needle list may arrive lent (a view of the module's memory): its
// objects are all made at once, before the next call into the module.
(function () {
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;

  var NEEDLE = 6;   // x, y, attr, outlineIndex, needlePointIndex, code count
  var CODE = 3;     // id, data, subData
  var PUNCH = 5;    // x, y, attr, tangentX, tangentY
  var OUTLINE_NEEDLE = 3;  // x, y, attr + 256 x code count
  var PROPERTIES = 17;
  // type, subType, numStitch, 2 masks, properties, 2 counts, where its points and codes begin
  var OUTLINE = 11 + PROPERTIES + 5;

  // Members every light object shares with the handles of bound classes.
  function handleMethods(cls) {
    cls.prototype['delete'] = function () {};
    cls.prototype['deleteLater'] = function () { return this; };
    cls.prototype['isDeleted'] = function () { return false; };
    cls.prototype['isAliasOf'] = function (other) { return other === this; };
  }

  function toIndex(value) {
    if (typeof value !== 'number' && typeof value !== 'boolean') {
      throw new TypeError('Cannot convert "' + String(value) + '" to int');
    }
    return value | 0;
  }

  class NeedlePointCode {
    constructor(id, data, subData) {
      this['id'] = id;
      this['data'] = data;
      this['subData'] = subData;
    }
    clone() { return new NeedlePointCode(this['id'], this['data'], this['subData']); }
  }
  handleMethods(NeedlePointCode);

  class NeedlePoint {
    // codes: null, or the needle point's own ints (id, data, subData per code).
    constructor(x, y, attr, outlineIndex, pointIndex, codes) {
      this['x'] = x;
      this['y'] = y;
      this.attr_ = attr;
      this.outlineIndex_ = outlineIndex;
      this.pointIndex_ = pointIndex;
      this.codes_ = codes;
    }
    GetAttr() { return this.attr_; }
    GetNeedlePointIndex() { return this.pointIndex_; }
    GetOutlineIndex() { return this.outlineIndex_; }
    GetCodes() {
      var c = this.codes_;
      var out = [];
      if (c === null) return out;
      for (var k = 0; k < c.length; k += CODE) out.push(new NeedlePointCode(c[k], c[k + 1], c[k + 2]));
      return out;
    }
    clone() {
      return new NeedlePoint(this['x'], this['y'], this.attr_, this.outlineIndex_, this.pointIndex_, this.codes_);
    }
  }
  handleMethods(NeedlePoint);

  class PunchPoint {
    constructor(x, y, attr, tangentX, tangentY) {
      this['x'] = x;
      this['y'] = y;
      this.attr_ = attr;
      this['tangentX'] = tangentX;
      this['tangentY'] = tangentY;
    }
    GetAttr() { return this.attr_; }
    clone() { return new PunchPoint(this['x'], this['y'], this.attr_, this['tangentX'], this['tangentY']); }
  }
  handleMethods(PunchPoint);

  class Rect {
    constructor(left, top, right, bottom) {
      this['left'] = left;
      this['top'] = top;
      this['right'] = right;
      this['bottom'] = bottom;
    }
    clone() { return new Rect(this['left'], this['top'], this['right'], this['bottom']); }
  }
  handleMethods(Rect);

  class SewingProperty {
    constructor(fields) { this.fields_ = fields; }
    Get(index) {
      var i = toIndex(index);
      return i >= 0 && i < PROPERTIES ? this.fields_[i] : 0;
    }
    clone() { return new SewingProperty(this.fields_); }
  }
  handleMethods(SewingProperty);

  // The needle points of records first .. first + count - 1; their codes start at int code.
  function needlePoints(n, c, first, count, code) {
    var out = new Array(count);
    for (var i = 0, j = first * NEEDLE; i < count; ++i, j += NEEDLE) {
      var m = n[j + 5] * CODE;
      var codes = null;
      if (m !== 0) {
        codes = c.subarray(code, code + m);
        code += m;
      }
      out[i] = new NeedlePoint(n[j], n[j + 1], n[j + 2], n[j + 3], n[j + 4], codes);
    }
    return out;
  }

  class Outline {
    constructor(store, index) {
      var at = index * OUTLINE;
      this.store_ = store;  // {o, p, n, c, i}
      this.index_ = index;  // place in the list
      this.at_ = at;        // first int of the outline record
      this.punch_ = store.o[at + OUTLINE - 3];   // index of its first punch point
      this.needle_ = store.o[at + OUTLINE - 2];
      this.code_ = store.o[at + OUTLINE - 1];    // first int of its first needle point's codes
      this.mask_ = null;
      this.needleMask_ = null;
      this.property_ = null;
    }
    GetNumStitch() { return this.store_.o[this.at_ + 2]; }
    GetOutlineType() { return this.store_.o[this.at_]; }
    GetOutlineSubType() { return this.store_.o[this.at_ + 1]; }
    // The masks and the property are handles into this copy: the same object on every call.
    GetOutlineMask() {
      if (this.mask_ === null) this.mask_ = rectAt(this.store_.o, this.at_ + 3);
      return this.mask_;
    }
    GetNeedlePointMask() {
      if (this.needleMask_ === null) this.needleMask_ = rectAt(this.store_.o, this.at_ + 7);
      return this.needleMask_;
    }
    GetSewingProperty() {
      if (this.property_ === null) {
        this.property_ = new SewingProperty(this.store_.o.subarray(this.at_ + 11, this.at_ + 11 + PROPERTIES));
      }
      return this.property_;
    }
    GetPunchPoints() {
      var p = this.store_.p;
      var count = this.store_.o[this.at_ + OUTLINE - 5];
      var out = new Array(count);
      for (var i = 0, j = this.punch_ * PUNCH; i < count; ++i, j += PUNCH) {
        out[i] = new PunchPoint(p[j], p[j + 1], p[j + 2], p[j + 3], p[j + 4]);
      }
      return out;
    }
    GetNeedlePoints() {
      var s = this.store_;
      var n = s.n;
      var c = s.c;
      var ix = s.i;
      var count = s.o[this.at_ + OUTLINE - 4];
      var outline = this.index_;
      var code = this.code_;
      var out = new Array(count);
      for (var j = 0, k = this.needle_ * OUTLINE_NEEDLE; j < count; ++j, k += OUTLINE_NEEDLE) {
        var meta = n[k + 2];
        var m = (meta >> 8) * CODE;
        var codes = null;
        if (m !== 0) {
          codes = c.subarray(code, code + m);
          code += m;
        }
        var at = 2 * (this.needle_ + j);
        out[j] = ix.length === 0 ? new NeedlePoint(n[k], n[k + 1], meta & 255, outline, j, codes)
                                 : new NeedlePoint(n[k], n[k + 1], meta & 255, ix[at], ix[at + 1], codes);
      }
      return out;
    }
    clone() { return new Outline(this.store_, this.index_); }
  }
  handleMethods(Outline);

  function rectAt(o, at) { return new Rect(o[at], o[at + 1], o[at + 2], o[at + 3]); }

  function outlines(store) {
    var count = (store.o.length / OUTLINE) | 0;
    var out = new Array(count);
    for (var i = 0; i < count; ++i) out[i] = new Outline(store, i);
    return out;
  }

  function needleList(store) {
    return needlePoints(store.n, store.c, 0, (store.n.length / NEEDLE) | 0, 0);
  }

  function install() {
    var getOutlines = Module['_qorGetOutlines'];
    var getNeedlePoints = Module['_qorGetNeedlePoints'];
    var findCodes = Module['_qorFindCodes'];
    var extract = Module['_qorExtractDxfDataAsync'];
    var rectFromPointer = Module['GetRectFromPointer'];
    delete Module['_qorGetOutlines'];
    delete Module['_qorGetNeedlePoints'];
    delete Module['_qorFindCodes'];
    delete Module['_qorExtractDxfDataAsync'];

    // The bound functions are called with the page's arguments as given, so that they check them.
    Module['GetOutlines'] = function GetOutlines() { return outlines(getOutlines.apply(null, arguments)); };
    Module['GetNeedlePoints'] = function GetNeedlePoints() {
      return needleList(getNeedlePoints.apply(null, arguments));
    };
    Module['FindCodes'] = function FindCodes() { return needleList(findCodes.apply(null, arguments)); };
    Module['ExtractDxfDataAsync'] = function ExtractDxfDataAsync() {
      return extract.apply(null, arguments).then(function (r) {
        var layers = r['layers'];
        for (var i = 0; i < layers.length; ++i) layers[i]['outlines'] = outlines(layers[i]['outlines']);
        r['outlines'] = outlines(r['outlines']);
        r['needlePoints'] = needleList(r['needlePoints']);
        return r;
      });
    };
    // A mask handle of a light outline, or a bound rectangle.
    Module['GetRectFromPointer'] = function GetRectFromPointer(handle) {
      if (handle instanceof Rect) {
        return { 'left': handle['left'], 'top': handle['top'], 'right': handle['right'], 'bottom': handle['bottom'] };
      }
      return rectFromPointer.apply(null, arguments);
    };
  }

  if (Module['calledRun']) install();
  else addOnPostRun(install);
})();
