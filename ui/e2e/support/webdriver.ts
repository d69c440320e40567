// A small W3C WebDriver client: the few commands the desktop tests use.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(
    base: string,
    capabilities: Record<string, unknown>,
    timeoutMs = 60000,
  ): Promise<WebDriverSession> {
    const value = await request<{ sessionId: string }>(base, 'POST', '/session', { capabilities }, timeoutMs);
    return new WebDriverSession(base, value.sessionId);
  }

  private call<T>(method: string, path: string, body?: unknown): Promise<T> {
    return request<T>(this.base, method, `/session/${this.id}${path}`, body);
  }

  navigate(url: string): Promise<void> {
    return this.call('POST', '/url', { url });
  }

  url(): Promise<string> {
    return this.call('GET', '/url');
  }

  title(): Promise<string> {
    return this.call('GET', '/title');
  }

  /** Runs a function body in the page; `arguments` are the args. */
  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.call('POST', '/execute/sync', { script, args });
  }

  /** Runs an async function body in the page; its result is the value of the returned promise. */
  executeAsync<T>(body: string, ...args: unknown[]): Promise<T> {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`;
    return this.call<{ ok?: T; error?: string }>('POST', '/execute/async', { script, args }).then((r) => {
      if (r.error !== undefined) throw new Error(r.error);
      return r.ok as T;
    });
  }

  async find(css: string): Promise<string> {
    const value = await this.call<Record<string, string>>('POST', '/element', { using: 'css selector', value: css });
    return value[ELEMENT];
  }

  async findAll(css: string): Promise<string[]> {
    const value = await this.call<Record<string, string>[]>('POST', '/elements', { using: 'css selector', value: css });
    return value.map((v) => v[ELEMENT]);
  }

  click(element: string): Promise<void> {
    return this.call('POST', `/element/${element}/click`, {});
  }

  text(element: string): Promise<string> {
    return this.call('GET', `/element/${element}/text`);
  }

  async clickCss(css: string): Promise<void> {
    await this.click(await this.find(css));
  }

  /** Clicks after the command has been answered: for a click that ends the program. */
  async clickCssDetached(css: string): Promise<void> {
    await this.find(css);
    await this.execute('const css = arguments[0]; setTimeout(() => document.querySelector(css).click(), 50);', css);
  }

  delete(): Promise<void> {
    return this.call('DELETE', '');
  }
}

async function request<T>(base: string, method: string, path: string, body?: unknown, timeoutMs = 30000): Promise<T> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) throw new WebDriverError(json.value?.error ?? String(response.status), json.value?.message ?? '');
  return json.value;
}
