import { createApp } from 'vue';
import App from './App.vue';
import { i18n } from './i18n';
import { installPlugins } from './plugins';
import { createAppRouter } from './router';
import { installTestHook } from './testing/hook';
import './main.css';

const app = createApp(App);
app.use(i18n);
installPlugins(app);
app.use(createAppRouter());
installTestHook();
app.mount('#app');
